// Sends a 5,000,000-byte file between two transfer engines on loopback, one in each of two
// processes, each run by a timer as the chat window runs it (20 ms a tick: one event, then more
// while two or more are queued, at most 1000 more). Prints the rate and the CPU time each side
// used, beside the rate a chunk per tick would give, and the CPU an idle engine takes.
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "protocol/file_transfer.h"

namespace {

constexpr int kFileSize = 5000000;
constexpr int kTickMs = 20;
constexpr int kMoreEvents = 1000;
constexpr int kChunk = 2032;
constexpr int kIdleMs = 3000;
constexpr int kLimitMs = 120000;

std::string g_target;
int g_endCode = -1;

int Callback(int event, std::intptr_t n, std::intptr_t) {
    if (event == TRANSFER_NOTIFY_OFFER) {
        auto* record = reinterpret_cast<TransferOfferRecord*>(n);
        std::snprintf(record->name, sizeof record->name, "%s", g_target.c_str());
        return 1;
    }
    if (event == TRANSFER_NOTIFY_ENDED) g_endCode = static_cast<int>(n);
    return 0;
}

void Tick() {
    if (!IsFileTransferReady()) return;
    RunFileTransferEvent();
    for (int more = 0; more < kMoreEvents && IsFileTransferReady() && GetFileTransferEventCount() >= 2;
         ++more)
        RunFileTransferEvent();
}

double CpuSeconds(const rusage& usage) {
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double SelfCpu() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return CpuSeconds(usage);
}

/// Runs the event loop with the engine's timer until done() or the limit.
void RunUntil(const std::function<bool()>& done, int limitMs) {
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, Tick);
    timer.start(kTickMs);
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

/// A port nobody listens on now, as the system picks it.
int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

/// The receiving side: takes one offer, saves it, then reports its CPU time through its exit.
int Receiver(int port, const std::string& target, int ready) {
    int argc = 1;
    char name[] = "receiver";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    g_target = target;
    FileTransferFlags() |= TRANSFER_FLAG_NOTIFY;
    if (!StartFileTransfer(port, Callback)) return 2;
    const char byte = 1;
    if (write(ready, &byte, 1) != 1) return 2;
    close(ready);
    RunUntil([] { return g_endCode >= 0; }, kLimitMs);
    StopFileTransfer();
    return g_endCode == TRANSFER_STOP_DONE ? 0 : 1;
}

}  // namespace

int main() {
    QTemporaryDir dir;
    const std::string source = dir.filePath("source.bin").toStdString();
    const std::string target = dir.filePath("target.bin").toStdString();
    {
        QFile file(QString::fromStdString(source));
        if (!file.open(QIODevice::WriteOnly)) return 1;
        QByteArray bytes(kFileSize, '\0');
        for (int i = 0; i < kFileSize; ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 24);
        file.write(bytes);
    }
    const int receiverPort = FreePort();
    const int senderPort = FreePort();
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return 1;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        _exit(Receiver(receiverPort, target, pipeFds[1]));
    }
    close(pipeFds[1]);
    char byte = 0;
    if (read(pipeFds[0], &byte, 1) != 1) {
        std::fprintf(stderr, "the receiving engine did not start\n");
        return 1;
    }

    int argc = 1;
    char name[] = "sender";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    FileTransferFlags() |= TRANSFER_FLAG_NOTIFY;
    if (!StartFileTransfer(senderPort, Callback)) return 1;

    // an idle engine: listening, nothing to do
    const double idleStart = SelfCpu();
    QElapsedTimer idleClock;
    idleClock.start();
    RunUntil([] { return false; }, kIdleMs);
    const double idleCpu = SelfCpu() - idleStart;
    const double idleSeconds = static_cast<double>(idleClock.elapsed()) / 1000.0;

    const double sendStart = SelfCpu();
    QElapsedTimer clock;
    clock.start();
    SendFileToPeer("127.0.0.1", receiverPort, source.c_str(), "bench");
    RunUntil([] { return g_endCode >= 0; }, kLimitMs);
    const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    const double senderCpu = SelfCpu() - sendStart;
    StopFileTransfer();

    int status = 0;
    rusage childUsage{};
    wait4(child, &status, 0, &childUsage);
    QFile sent(QString::fromStdString(source));
    QFile got(QString::fromStdString(target));
    const bool same =
        sent.open(QIODevice::ReadOnly) && got.open(QIODevice::ReadOnly) && sent.readAll() == got.readAll();

    const double rate = kFileSize / seconds / 1000.0;
    const double timerRate = kChunk / (kTickMs / 1000.0) / 1000.0;
    std::printf("file transfer of %d bytes on loopback: %s, stop code %d (receiver exit %d)\n", kFileSize,
                same ? "identical" : "DIFFERENT", g_endCode, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    std::printf(
        "  time %.3f s, rate %.1f KB/s; a chunk per %d ms tick would give %.1f KB/s (%.1f KB/s at 10 ms)\n",
        seconds, rate, kTickMs, timerRate, timerRate * 2);
    std::printf("  CPU: sender %.3f s, receiver %.3f s (the receiver's whole run)\n", senderCpu,
                CpuSeconds(childUsage));
    std::printf("  idle engine: %.3f s CPU in %.1f s, %.2f%% of one core\n", idleCpu, idleSeconds,
                100.0 * idleCpu / idleSeconds);
    return same && g_endCode == TRANSFER_STOP_DONE ? 0 : 1;
}
