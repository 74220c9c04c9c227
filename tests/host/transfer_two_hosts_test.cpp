// Two clients send each other files as two machines would: the receiving client is the real
// zelto-host in a network namespace of its own, joined to this test's network by a veth pair, its
// answers given by a host script; the sending engine runs in this process and is driven by the
// test, so that it can hold a transfer in the middle. Where namespaces cannot be made (not root),
// these tests are skipped; the tests against the transfer peer of our own still run.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "protocol/file_transfer.h"
#include "tests/peers/net_namespace.h"
#include "tests/peers/scripted_room_server.h"
#include "tests/peers/transfer_peer.h"
#include "tests/support/event_wait.h"

namespace {

/// Where the receiving client listens: the default chat port 6667 plus 30, in its own namespace.
constexpr int kReceiverPort = 6667 + 30;
/// The sending engine's own listener, in this test's network.
constexpr int kSenderPort = 7100;
/// The bound on a transfer of the largest file.
constexpr int kTransferWaitMs = 60000;

std::vector<int>& EndCodes() {
    static std::vector<int> codes;
    return codes;
}

/// Called with the number of chunks sent so far, after each one.
std::function<void(int chunks)>& OnChunkSent() {
    static std::function<void(int)> hook;
    return hook;
}

int Recorder(int event, std::intptr_t n, std::intptr_t) {
    if (event == TRANSFER_NOTIFY_ENDED) EndCodes().push_back(static_cast<int>(n));
    if (event == TRANSFER_NOTIFY_SENT && OnChunkSent()) OnChunkSent()(static_cast<int>(n));
    return 0;
}

/// The chunk at which a test steps in, early in a 5,000,000-byte file of 2461 chunks.
constexpr int kHoldAtChunk = 50;

QByteArray Content(int size) {
    QByteArray bytes(size, '\0');
    std::uint32_t x = 88172645u ^ static_cast<std::uint32_t>(size);
    for (int i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = static_cast<char>(x);
    }
    return bytes;
}

QByteArray HashOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "(missing)";
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

bool HoldsOpen(const QString& path) {
    const QByteArray wanted = QFile::encodeName(QFileInfo(path).canonicalFilePath());
    DIR* fds = opendir("/proc/self/fd");
    bool found = false;
    while (dirent* entry = fds ? readdir(fds) : nullptr) {
        char target[PATH_MAX] = {};
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        if (readlink(link.c_str(), target, sizeof target - 1) > 0 && wanted == target) found = true;
    }
    if (fds) closedir(fds);
    return found;
}

class TwoClients : public ::testing::Test {
protected:
    void SetUp() override {
        static QString why;
        static const bool isolated = peers::IsolateNetwork(&why);
        if (!isolated) GTEST_SKIP() << "two clients need network namespaces: " << why.toStdString();
        net = std::make_unique<peers::VethNamespace>();
        if (!net->IsValid())
            GTEST_SKIP() << "no namespace for the second client: " << net->Why().toStdString();
        ASSERT_TRUE(dir.isValid());
        EndCodes().clear();
        FileTransferFlags() |= TRANSFER_FLAG_NOTIFY;
        ASSERT_TRUE(StartFileTransfer(kSenderPort, Recorder));
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [] {
            if (!IsFileTransferReady()) return;
            RunFileTransferEvent();
            for (int more = 0; more < 1000 && IsFileTransferReady() && GetFileTransferEventCount() >= 2;
                 ++more)
                RunFileTransferEvent();
        });
        timer.start();
    }
    void TearDown() override {
        OnChunkSent() = nullptr;
        StopFileTransfer();
        if (receiver) {
            receiver->kill();
            receiver->waitForFinished();
        }
        receiver.reset();
        if (sender) {
            sender->kill();
            sender->waitForFinished();
        }
        sender.reset();
        net.reset();
    }

    /// Stops the receiving client's process (or kills it) once that many chunks have gone out: the
    /// sender can send at most one more before it waits for an ack.
    void SignalReceiverAt(int chunks, int signal) {
        const auto pid = static_cast<pid_t>(receiver->processId());
        OnChunkSent() = [pid, chunks, signal](int sent) {
            if (sent == chunks) ::kill(pid, signal);
        };
    }
    bool WaitChunks(int chunks) {
        return testsupport::WaitUntil([&] { return GetFileTransferBytesMoved() >= chunks * 2032u; });
    }

    QString Path(const QString& name) const { return dir.filePath(name); }
    /// Where the receiving client saves: its own working directory. A file sent is offered under
    /// the name it is saved as, so that the save dialog's first proposal is the same file.
    QString Received(const QString& name) const { return dir.filePath("receiver/" + name); }

    /// The environment of a client with a home of its own below the test's directory.
    QProcessEnvironment HostEnvironment(const QString& home) const {
        for (const char* sub : {"config", "data", "runtime", "tmp"}) QDir(Path(home)).mkpath(sub);
        QFile::setPermissions(Path(home + "/runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_CONFIG_HOME", Path(home + "/config"));
        environment.insert("XDG_DATA_HOME", Path(home + "/data"));
        environment.insert("XDG_RUNTIME_DIR", Path(home + "/runtime"));
        environment.insert("TMPDIR", Path(home + "/tmp"));
        environment.remove("ZELTO_MODULE");
        return environment;
    }

    /// Starts the receiving client in the namespace with the script's lines after its answers.
    void StartReceiver(const QStringList& answers) {
        QFile script(Path("receiver.script"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write((answers.join('\n') + "\npause 600000\n").toUtf8());
        script.close();
        QFile document(Path("receiver.chat"));
        ASSERT_TRUE(document.open(QIODevice::WriteOnly));
        document.write("type zelto\ntitle Receiver\n");
        document.close();
        for (const char* sub : {"receiver", "sender"}) QDir(dir.path()).mkpath(sub);
        receiver = std::make_unique<QProcess>();
        receiver->setProcessEnvironment(HostEnvironment("receiver-home"));
        receiver->setWorkingDirectory(Received(""));
        receiver->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        receiver->start(net->Program(),
                        net->Arguments(QStringLiteral(ZELTO_BIN_DIR "/zelto-host"),
                                       {"--script", Path("receiver.script"), Path("receiver.chat")}));
        ASSERT_TRUE(receiver->waitForStarted());
        // the client listens once it has read its document; its listener is looked at from
        // inside the namespace, since a connection to it would start a transfer
        ASSERT_TRUE(testsupport::WaitUntil([&] {
            return receiver->state() == QProcess::Running && Listening();
        })) << "the receiving client did not listen";
    }
    /// True when the receiving client's listener is there.
    bool Listening() {
        QProcess ss;
        ss.start(net->Program(),
                 net->Arguments("ss", {"-Hltn", QStringLiteral("sport = :%1").arg(kReceiverPort)}));
        if (!ss.waitForFinished(testsupport::kWaitMs)) return false;
        return !ss.readAllStandardOutput().trimmed().isEmpty();
    }
    /// Writes a file of the size under the name and starts sending it.
    QString Send(int size, const QString& name) {
        const QString source = Path("sender/" + name);
        QFile file(source);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Content(size));
        file.close();
        EndCodes().clear();
        EXPECT_TRUE(SendFileToPeer(net->PeerAddress().toLatin1().constData(), kReceiverPort,
                                   source.toLocal8Bit().constData(), "tester"));
        return source;
    }
    int WaitEnd(int timeoutMs = kTransferWaitMs) {
        if (!testsupport::WaitUntil([] { return !EndCodes().empty(); }, timeoutMs)) return -1;
        return EndCodes().front();
    }
    QStringList Accept(const QString& name) const { return {"answer Yes", "answer-file " + Received(name)}; }

    std::unique_ptr<peers::VethNamespace> net;
    std::unique_ptr<QProcess> receiver;
    std::unique_ptr<QProcess> sender;
    QTemporaryDir dir;
    QTimer timer;
};

TEST_F(TwoClients, FilesOfEverySizeArriveByteIdentical) {
    const int sizes[] = {0, 1, 2032, 4064, 4065, 5000000};
    QStringList answers;
    for (int size : sizes) answers += Accept(QStringLiteral("file-%1.bin").arg(size));
    StartReceiver(answers);
    for (int size : sizes) {
        SCOPED_TRACE(size);
        const QString source = Send(size, QStringLiteral("file-%1.bin").arg(size));
        ASSERT_EQ(WaitEnd(), TRANSFER_STOP_DONE);
        EXPECT_EQ(HashOf(Received(QStringLiteral("file-%1.bin").arg(size))), HashOf(source));
        EXPECT_FALSE(HoldsOpen(source));
    }
}

TEST_F(TwoClients, BusyRefusedAndCancelled) {
    QStringList answers = Accept("busy.bin");
    answers += Accept("cancelled.bin");
    answers += "answer No";
    answers += Accept("after.bin");
    StartReceiver(answers);

    // a third connection during a transfer is answered busy, and the transfer goes on: the third
    // one connects while the receiving client is held, so that its transfer is surely running
    SignalReceiverAt(kHoldAtChunk, SIGSTOP);
    QString source = Send(5000000, "busy.bin");
    ASSERT_TRUE(WaitChunks(kHoldAtChunk)) << "ended: " << (EndCodes().empty() ? -1 : EndCodes().front());
    peers::TransferPeer third;
    ASSERT_TRUE(third.Connect(kReceiverPort, QHostAddress(net->PeerAddress())));
    OnChunkSent() = nullptr;
    ::kill(static_cast<pid_t>(receiver->processId()), SIGCONT);
    peers::TransferPeerPacket busy;
    ASSERT_TRUE(third.Next(&busy));
    EXPECT_EQ(busy.type, peers::wire::kBusy);
    EXPECT_TRUE(third.WaitClosed());
    ASSERT_EQ(WaitEnd(), TRANSFER_STOP_DONE);
    EXPECT_EQ(HashOf(Received("busy.bin")), HashOf(source));

    // a cancel while the receiving client is held ends this side with 0 at once; the client ends
    // on the cancel when it goes on, and is idle again for the next offer
    SignalReceiverAt(kHoldAtChunk, SIGSTOP);
    Send(5000000, "cancelled.bin");
    ASSERT_TRUE(WaitChunks(kHoldAtChunk)) << "ended: " << (EndCodes().empty() ? -1 : EndCodes().front());
    OnChunkSent() = nullptr;
    CancelFileTransfer();
    EXPECT_EQ(WaitEnd(), TRANSFER_STOP_DONE);
    ::kill(static_cast<pid_t>(receiver->processId()), SIGCONT);

    // a refused offer ends with 9
    Send(10, "refused.bin");
    EXPECT_EQ(WaitEnd(), TRANSFER_STOP_REFUSED);
    EXPECT_LT(QFileInfo(Received("cancelled.bin")).size(), 5000000);
    EXPECT_FALSE(QFile::exists(Received("refused.bin")));

    source = Send(3000, "after.bin");
    ASSERT_EQ(WaitEnd(), TRANSFER_STOP_DONE);
    EXPECT_EQ(HashOf(Received("after.bin")), HashOf(source));
}

TEST_F(TwoClients, KillingTheReceiverEndsTheSenderWithSixteen) {
    StartReceiver(Accept("killed.bin"));
    SignalReceiverAt(kHoldAtChunk, SIGKILL);
    const QString source = Send(5000000, "killed.bin");
    EXPECT_EQ(WaitEnd(), TRANSFER_STOP_SOCKET);
    EXPECT_FALSE(HoldsOpen(source)) << "the source is closed";
    EXPECT_FALSE(IsFileTransferSending());
    EXPECT_TRUE(testsupport::WaitUntil([&] { return receiver->state() == QProcess::NotRunning; }));
}

}  // namespace

namespace {

// Both clients are zelto-host: the sending one is in a room whose server answers its address
// request with the receiving client's address, picks the file in its open dialog, and sends it to
// its own chat port plus 30, where the receiving client listens in its namespace.
TEST_F(TwoClients, TwoHostsSendAFileThroughTheRoomServersAnswer) {
    StopFileTransfer();  // the sending client is the host now
    StartReceiver(Accept("handed.bin"));
    // the sending client's chat port: its transfer port is the receiving client's
    ScriptedRoomServer server(nullptr, kReceiverPort - 30);
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    // the answer comes once the client has logged in, as a server's answer would
    server.expect("alice");
    server.send("\x01<begin>\n<ipaddress> bob " + net->PeerAddress().toLatin1() + "\n<end>\n");

    const QString source = Path("sender/handed.bin");
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Content(5000000));
    file.close();
    QFile script(Path("sender.script"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(("answer-file " + source + "\npause 600000\n").toUtf8());
    script.close();
    QFile document(Path("sender.chat"));
    ASSERT_TRUE(document.open(QIODevice::WriteOnly));
    document.write(QStringLiteral("type zelto\nserver 127.0.0.1\nport %1\nusername alice\n")
                       .arg(kReceiverPort - 30)
                       .toLatin1());
    document.close();
    sender = std::make_unique<QProcess>();
    sender->setProcessEnvironment(HostEnvironment("sender-home"));
    sender->setWorkingDirectory(Path("sender"));
    sender->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sender->start(QStringLiteral(ZELTO_BIN_DIR "/zelto-host"),
                  {"--script", Path("sender.script"), Path("sender.chat")});
    ASSERT_TRUE(sender->waitForStarted());

    const QByteArray want = HashOf(source);
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] {
            return QFileInfo(Received("handed.bin")).size() == 5000000 &&
                   HashOf(Received("handed.bin")) == want;
        },
        kTransferWaitMs))
        << "received " << QFileInfo(Received("handed.bin")).size() << " bytes";
    EXPECT_EQ(sender->state(), QProcess::Running);
    EXPECT_EQ(receiver->state(), QProcess::Running);
}

}  // namespace
