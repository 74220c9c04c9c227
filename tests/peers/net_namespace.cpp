/*
 * Gives a test a network of its own through unshare() and, for a second client, builds a named
 * namespace by running the ip command. The constructor sends its commands through Run() in a fixed
 * order; the first failure stops the chain and leaves its text in m_why. m_added tells the
 * destructor whether there is a namespace to remove.
 */
#include "tests/peers/net_namespace.h"

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <cerrno>
#include <cstring>

namespace peers {

namespace {

constexpr int kCommandWaitMs = 10000;

bool BringLoopbackUp(QString* why) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (why) *why = QStringLiteral("socket: %1").arg(std::strerror(errno));
        return false;
    }
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    if (up) {
        request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP | IFF_RUNNING);
        up = ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    }
    // The message is built before close(), which may change errno.
    if (!up && why) *why = QStringLiteral("loopback up: %1").arg(std::strerror(errno));
    ::close(fd);
    return up;
}

}  // namespace

bool IsolateNetwork(QString* why) {
    if (::unshare(CLONE_NEWNET) != 0) {
        if (why) *why = QStringLiteral("no network namespace (%1): needs root").arg(std::strerror(errno));
        return false;
    }
    return BringLoopbackUp(why);
}

VethNamespace::VethNamespace() {
    const QString tag = QString::number(QCoreApplication::applicationPid());
    m_name = QStringLiteral("zelto-test-") + tag;
    m_localLink = QStringLiteral("ztA") + tag;
    const QString peerLink = QStringLiteral("ztB") + tag;
    if (!Run({"netns", "add", m_name})) return;
    // Kept apart from m_valid so that the destructor removes the namespace even when a later
    // command fails.
    m_added = true;
    m_valid = Run({"link", "add", m_localLink, "type", "veth", "peer", "name", peerLink}) &&
              Run({"link", "set", peerLink, "netns", m_name}) &&
              Run({"addr", "add", LocalAddress() + "/30", "dev", m_localLink}) &&
              Run({"link", "set", m_localLink, "up"}) &&
              Run({"netns", "exec", m_name, "ip", "addr", "add", PeerAddress() + "/30", "dev", peerLink}) &&
              Run({"netns", "exec", m_name, "ip", "link", "set", peerLink, "up"}) &&
              Run({"netns", "exec", m_name, "ip", "link", "set", "lo", "up"});
}

VethNamespace::~VethNamespace() {
    // the pair goes with the namespace that holds one of its ends
    if (m_added) Run({"netns", "del", m_name});
    // Needed when the pair was made but its peer end never moved: deleting the namespace would
    // then leave both ends behind.
    Run({"link", "del", m_localLink});
}

QStringList VethNamespace::Arguments(const QString& program, const QStringList& arguments) const {
    return QStringList{"netns", "exec", m_name, program} + arguments;
}

bool VethNamespace::Run(const QStringList& arguments) {
    QProcess ip;
    ip.start(Program(), arguments);
    const bool finished = ip.waitForFinished(kCommandWaitMs);
    if (finished && ip.exitStatus() == QProcess::NormalExit && ip.exitCode() == 0) return true;
    // Only the first failure is kept, so commands run later, such as the destructor's, do not hide
    // the cause.
    if (m_why.isEmpty()) {
        m_why = QStringLiteral("ip %1: %2")
                    .arg(arguments.join(' '), QString::fromLocal8Bit(ip.readAllStandardError()).trimmed());
        if (!finished) m_why += QStringLiteral(" (no answer, or ip is missing)");
    }
    if (!finished) ip.kill();
    return false;
}

}  // namespace peers
