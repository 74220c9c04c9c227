#pragma once
// A peer of the file transfer for tests, written from the wire format alone: it listens or
// connects on loopback, sends whatever packets a test builds (also wrong ones), and splits what
// arrives into packets. It runs on the thread's event loop, beside the engine under test.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdint>
#include <memory>

namespace peers {

/// One packet as it travelled: the three fields and the payload (filler dropped).
struct TransferPeerPacket {
    std::uint32_t type = 0;
    std::uint32_t headerLength = 0;
    std::uint32_t payloadLength = 0;
    QByteArray payload;
};

/// The wire's packets and payloads, built byte by byte.
namespace wire {
inline constexpr std::uint32_t kAck = 0x2001;
inline constexpr std::uint32_t kResend = 0x2002;
inline constexpr std::uint32_t kCancel = 0x2008;
inline constexpr std::uint32_t kGrant = 0x2280;
inline constexpr std::uint32_t kBusy = 0x2300;
inline constexpr std::uint32_t kOffer = 0x2440;
inline constexpr std::uint32_t kAccept = 0x2480;
inline constexpr std::uint32_t kRefuse = 0x2500;
inline constexpr std::uint32_t kLastAck = 0x2800;
inline constexpr std::uint32_t kData = 0x1000;
inline constexpr std::uint32_t kLastData = 0x1004;
inline constexpr std::uint32_t kScrambled = 0x10000000;
inline constexpr int kChunk = 2032;

/// type, headerLength, the announced payload length (-1: the payload's own), payload, 4 filler bytes.
QByteArray Packet(std::uint32_t type, const QByteArray& payload = {}, std::uint32_t headerLength = 16,
                  std::int64_t announcedLength = -1);
/// The offer's payload with its own lengths, or with the lengths given (-1: the true ones).
QByteArray OfferPayload(const QByteArray& name, const QByteArray& info, std::uint32_t fileSize,
                        std::uint32_t chunkCount, std::int64_t nameLength = -1, std::int64_t infoLength = -1);
/// The payload bytes scrambled with their position key.
QByteArray Scrambled(const QByteArray& payload);
std::uint32_t Field(const QByteArray& bytes, int offset);
}  // namespace wire

class TransferPeer {
public:
    TransferPeer();
    ~TransferPeer();
    TransferPeer(const TransferPeer&) = delete;
    TransferPeer& operator=(const TransferPeer&) = delete;

    /// Listens on 127.0.0.1 (port 0: one the system picks); the first connection is the peer's.
    bool Listen(quint16 port = 0);
    quint16 Port() const { return m_server.serverPort(); }
    /// Connects to the port of the address and waits (bounded) until connected.
    bool Connect(quint16 port, const QHostAddress& address = QHostAddress::LocalHost);
    /// Waits (bounded) for the connection a listening peer takes.
    bool WaitConnection();

    void Send(const QByteArray& bytes);
    /// Waits (bounded) for the next whole packet; false when none came (see Closed()).
    bool Next(TransferPeerPacket* packet, int timeoutMs = 10000);
    /// Waits (bounded) until the other side has closed the connection.
    bool WaitClosed(int timeoutMs = 10000);
    bool Closed() const;
    /// Closes the connection at once.
    void Close();
    /// Bytes that have arrived and are not yet a whole packet.
    int Pending() const { return static_cast<int>(m_buffer.size()); }

private:
    void Collect();
    bool TakePacket(TransferPeerPacket* packet);

    QTcpServer m_server;
    std::unique_ptr<QTcpSocket> m_socket;
    QByteArray m_buffer;
    bool m_closed = false;
};

}  // namespace peers
