#pragma once
// The transfer engine under test in this process: started on a port of its own, run by a timer as
// the chat window runs it (one event a tick, then more while two or more are queued), with a
// callback that records every event and answers offers as the test says. The process takes a
// network of its own where it can, so that its fixed ports meet no other test.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QTcpServer>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "protocol/file_transfer.h"
#include "protocol/transfer_file.h"
#include "tests/peers/net_namespace.h"
#include "tests/peers/transfer_peer.h"
#include "tests/support/event_wait.h"
#include "tests/support/temp_home.h"

namespace transfer_test {

struct Event {
    int event;
    std::intptr_t n;
    std::intptr_t arg;
    bool operator==(const Event&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Event& e) {
    return out << "(" << e.event << ", " << e.n << ", " << e.arg << ")";
}

/// What the callback does; the test fixture sets it.
struct CallbackScript {
    std::vector<Event> events;
    /// The answer to an offer: a path to save to, or "" to refuse.
    std::function<std::string(const TransferOfferRecord&)> answerOffer;
    std::vector<TransferOfferRecord> offers;
    std::function<void(int event)> onEvent;
    /// Answers the events other than an offer (nonzero: the callback did the step itself).
    std::function<int(int event, std::intptr_t n, std::intptr_t arg)> answer;
};

inline CallbackScript& Script() {
    static CallbackScript script;
    return script;
}

inline int RecordingCallback(int event, std::intptr_t n, std::intptr_t arg) {
    CallbackScript& script = Script();
    // pointers differ from run to run: they are recorded as 0
    const bool pointerN = event == TRANSFER_NOTIFY_READ_CHUNK || event == TRANSFER_NOTIFY_WRITE_CHUNK ||
                          event == TRANSFER_NOTIFY_OFFER || event == TRANSFER_NOTIFY_OPEN_SOURCE ||
                          event == TRANSFER_NOTIFY_OPEN_TARGET || event == TRANSFER_NOTIFY_GRANTED;
    const bool pointerArg = event == TRANSFER_NOTIFY_OPEN_SOURCE || event == TRANSFER_NOTIFY_OPEN_TARGET ||
                            (event == TRANSFER_NOTIFY_PROBLEM && n == TRANSFER_PROBLEM_NO_SOURCE);
    script.events.push_back({event, pointerN ? 0 : n, pointerArg ? 0 : arg});
    int answer = 0;
    if (event == TRANSFER_NOTIFY_OFFER) {
        auto* record = reinterpret_cast<TransferOfferRecord*>(n);
        script.offers.push_back(*record);
        const std::string path = script.answerOffer ? script.answerOffer(*record) : std::string();
        if (!path.empty()) {
            std::snprintf(record->name, sizeof record->name, "%s", path.c_str());
            answer = 1;
        }
    }
    if (script.onEvent) script.onEvent(event);
    if (event != TRANSFER_NOTIFY_OFFER && script.answer) answer = script.answer(event, n, arg);
    return answer;
}

/// A free port on every address (the engine listens on all of them).
inline int FreePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::AnyIPv4, 0)) return 0;
    return probe.serverPort();
}

inline QByteArray FileBytes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return "(missing)";
    return file.readAll();
}

/// Bytes that differ from chunk to chunk, so that a chunk out of place shows.
inline QByteArray Pattern(int size, int seed = 0) {
    QByteArray bytes(size, '\0');
    std::uint32_t x = 2463534242u + static_cast<std::uint32_t>(seed);
    for (int i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = static_cast<char>(x & 0xFF);
    }
    return bytes;
}

inline bool WriteBytes(const std::string& path, const QByteArray& bytes) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

/// Runs the engine as the chat window's timer does.
class EngineTimer {
public:
    static constexpr int kMoreEventsPerTick = 1000;
    static constexpr int kTickMs = 10;
    EngineTimer() {
        m_timer.setInterval(kTickMs);
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            if (!IsFileTransferReady()) return;
            RunFileTransferEvent();
            for (int more = 0;
                 more < kMoreEventsPerTick && IsFileTransferReady() && GetFileTransferEventCount() >= 2;
                 ++more)
                RunFileTransferEvent();
        });
        m_timer.start();
    }
    void Pause() { m_timer.stop(); }
    void Resume() { m_timer.start(); }

private:
    QTimer m_timer;
};

class TransferEngineTest : public TempHomeTest {
protected:
    void SetUp() override {
        if (!s_isolationTried) {
            s_isolationTried = true;
            s_isolated = peers::IsolateNetwork();
        }
        Script() = CallbackScript{};
        FileTransferFlags() |= TRANSFER_FLAG_NOTIFY;
        port = FreePort();
        ASSERT_NE(port, 0);
        ASSERT_TRUE(StartFileTransfer(port, RecordingCallback));
    }
    void TearDown() override {
        StopFileTransfer();
        Script() = CallbackScript{};
    }

    /// Waits (bounded) until the engine has reported the end of a transfer; its stop code, or -1.
    int WaitEnd(int timeoutMs = testsupport::kWaitMs) {
        const auto ended = [&] {
            for (const Event& e : Script().events)
                if (e.event == TRANSFER_NOTIFY_ENDED) return true;
            return false;
        };
        if (!testsupport::WaitUntil(ended, timeoutMs)) return -1;
        for (const Event& e : Script().events)
            if (e.event == TRANSFER_NOTIFY_ENDED) return static_cast<int>(e.n);
        return -1;
    }
    bool Saw(int event) const {
        for (const Event& e : Script().events)
            if (e.event == event) return true;
        return false;
    }
    std::vector<Event> EventsOf(std::initializer_list<int> kinds) const {
        std::vector<Event> picked;
        for (const Event& e : Script().events)
            for (int kind : kinds)
                if (e.event == kind) picked.push_back(e);
        return picked;
    }

    int port = 0;
    EngineTimer timer;
    static inline bool s_isolationTried = false;
    static inline bool s_isolated = false;
};

}  // namespace transfer_test
