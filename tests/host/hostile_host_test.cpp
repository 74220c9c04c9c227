// A hostile room server against the real host process: streams that make every parser look far
// ahead, and a block that does not end within what the window keeps. After each, the server's next
// line is shown and the script's next step runs, and the host's peak memory stays within a bound
// of what an idle session uses.
#include <gtest/gtest.h>

#include <QFile>
#include <string>

#include "tests/host/room_host_fixture.h"

namespace {

constexpr char kLoginEnd[] = "<end>\n";
constexpr std::size_t kStreamBytes = 256u << 10;
constexpr std::size_t kBlockBytes = 8u << 20;
/// How much more than an idle session the host may hold at its peak.
constexpr long kPeakBoundKiB = 100 * 1024;

// AddressSanitizer holds freed memory back in quarantine and pads every block, so a sanitized
// host's peak says nothing about what the client holds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

std::string Repeat(const std::string& piece, std::size_t size) {
    std::string out;
    out.reserve(size + piece.size());
    while (out.size() < size) out += piece;
    return out;
}

// Runs the host and writes its peak resident size in KiB, as the kernel counted it, to a file.
constexpr char kPeakWrapper[] =
    "import os, subprocess, sys\n"
    "child = subprocess.Popen(sys.argv[2:])\n"
    "_, status, usage = os.wait4(child.pid, 0)\n"
    "open(sys.argv[1], 'w').write(str(usage.ru_maxrss))\n"
    "sys.exit(os.waitstatus_to_exitcode(status))\n";

/// Runs the host against the server through the wrapper; the host's peak in KiB, or -1.
long RunMeasured(const HostSession& session, const ScriptedRoomServer& server, const QStringList& lines,
                 HostResult* result) {
    const QString wrapper = session.WriteFile(QStringLiteral("peak.py"), kPeakWrapper);
    const QString peak = session.Path(QStringLiteral("peak.txt"));
    const QString document = session.WriteFile(
        QStringLiteral("room.chat"),
        QStringLiteral("type zelto\nserver 127.0.0.1\nport %1\nroom lobby\nusername guest\n")
            .arg(server.port())
            .toUtf8());
    *result =
        session.Run({wrapper, peak, QStringLiteral(ZELTO_BIN_DIR "/zelto-host"), "--module", kChatModule,
                     "--size", "640x400", "--script", session.WriteScript(lines), document},
                    {}, QStringLiteral("python3"));
    QFile file(peak);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    return file.readAll().trimmed().toLong();
}

using HostileHost = RoomHostTest;

TEST_F(HostileHost, EachCaseIsFollowedByTheNextLineWithinBoundedMemory) {
    const std::string streams[] = {
        Repeat("<a ", kStreamBytes) + "\n",
        Repeat("<user", kStreamBytes) + ">\n",
        Repeat("\x01<begin><\n", kStreamBytes) + "<end>\n",
        Repeat("\x01<begin>\n", kStreamBytes) + "<\n<end>\n",
        Repeat("\x1b", kStreamBytes) + "\n",
        Repeat("<a href=x>", kStreamBytes) + "\n",
        Repeat("<x", kStreamBytes) + "\n",
        // a block that outgrows what the window keeps before its end line comes
        "\x01<begin>\n" + Repeat("<user> someone\n", kBlockBytes) + "<end>\n",
    };
    m_server.expect(kLoginEnd);
    QStringList lines;
    int serial = 0;
    for (const std::string& stream : streams) {
        m_server.send(QByteArray::fromStdString(stream));
        m_server.send(QByteArray::fromStdString("\r\nmarker " + std::to_string(++serial) + " shown\r\n"));
        lines << QStringLiteral("wait-text \"marker %1 shown\" 50").arg(serial);
    }
    HostResult result;
    const long peak = RunMeasured(m_session, m_server, lines, &result);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput.toStdString()
                                  << m_server.describeState().toStdString();

    if (kSanitized) GTEST_SKIP() << "every marker shown; peak memory is not measured in a sanitized build";
    // the same session without the hostile bytes
    HostSession idleSession;
    ScriptedRoomServer idleServer;
    idleServer.expect(kLoginEnd);
    idleServer.send("\r\nmarker 1 shown\r\n");
    HostResult idleResult;
    const long idlePeak = RunMeasured(idleSession, idleServer, {"wait-text \"marker 1 shown\""}, &idleResult);
    ASSERT_EQ(idleResult.exitCode, 0) << idleResult.errorOutput.toStdString();
    ASSERT_GT(peak, 0);
    ASSERT_GT(idlePeak, 0);
    EXPECT_LT(peak - idlePeak, kPeakBoundKiB) << "peak " << peak << " KiB, idle " << idlePeak << " KiB";
}

}  // namespace
