#pragma once
// Network namespaces for tests (root only): a test process can take a network of its own, so that
// the fixed ports it listens on meet no other process, and a second client can run in a namespace
// of its own joined to the test's by a veth pair, as two machines would be.

#include <QString>
#include <QStringList>

namespace peers {

/// Moves this thread (call it from the main thread before any socket exists) into a new network
/// namespace with its loopback up. False, with the reason in *why, where namespaces cannot be made.
bool IsolateNetwork(QString* why = nullptr);

/// A named namespace joined to the test's own network by a veth pair: the test's end has
/// LocalAddress(), the namespace's end PeerAddress(). Removed again when the object goes.
class VethNamespace {
public:
    VethNamespace();
    ~VethNamespace();
    VethNamespace(const VethNamespace&) = delete;
    VethNamespace& operator=(const VethNamespace&) = delete;

    /// False when it could not be made; Why() says what failed.
    bool IsValid() const { return m_valid; }
    QString Why() const { return m_why; }
    QString Name() const { return m_name; }
    QString LocalAddress() const { return QStringLiteral("10.231.0.1"); }
    QString PeerAddress() const { return QStringLiteral("10.231.0.2"); }
    /// The program and arguments that run program inside the namespace.
    QString Program() const { return QStringLiteral("ip"); }
    QStringList Arguments(const QString& program, const QStringList& arguments) const;

private:
    bool Run(const QStringList& arguments);

    QString m_name;
    QString m_localLink;
    bool m_valid = false;
    bool m_added = false;
    QString m_why;
};

}  // namespace peers
