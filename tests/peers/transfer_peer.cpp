/*
 * Builds transfer packets byte by byte and plays one end of a connection with them. A packet is
 * three 32-bit fields, low byte first, then the payload and four filler bytes. Incoming bytes
 * gather in one buffer, from which whole packets are cut off at the front, so it does not matter
 * how the stream was split. Listen comes before WaitConnection, and a connection must exist before
 * Send.
 */
#include "tests/peers/transfer_peer.h"

#include <cmath>

#include "tests/support/event_wait.h"

namespace peers {

namespace wire {

namespace {

// The lowest byte goes first: 0x2440 becomes 40 24 00 00.
void PutField(QByteArray& bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

// Reads from the highest byte down, and does not check the range: the caller makes sure that four
// bytes exist from offset on.
std::uint32_t Field(const QByteArray& bytes, int offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes[offset + i]);
    return value;
}

QByteArray Packet(std::uint32_t type, const QByteArray& payload, std::uint32_t headerLength,
                  std::int64_t announcedLength) {
    QByteArray bytes;
    PutField(bytes, type);
    PutField(bytes, headerLength);
    PutField(bytes, static_cast<std::uint32_t>(announcedLength < 0 ? payload.size() : announcedLength));
    bytes.append(payload);
    bytes.append(4, '\0');
    return bytes;
}

QByteArray OfferPayload(const QByteArray& name, const QByteArray& info, std::uint32_t fileSize,
                        std::uint32_t chunkCount, std::int64_t nameLength, std::int64_t infoLength) {
    QByteArray bytes;
    PutField(bytes, static_cast<std::uint32_t>(nameLength < 0 ? name.size() : nameLength));
    PutField(bytes, static_cast<std::uint32_t>(infoLength < 0 ? info.size() : infoLength));
    PutField(bytes, fileSize);
    PutField(bytes, chunkCount);
    bytes.append(name);
    bytes.append(info);
    return bytes;
}

// The key is the position plus the whole part of its natural logarithm, modulo 256. At position 10
// that is 10 + 2 = 12, so 0x41 is inverted to 0xBE and becomes 0xB2. Position 0 is set apart
// because it has no logarithm. Scrambling twice gives the payload back.
QByteArray Scrambled(const QByteArray& payload) {
    QByteArray bytes = payload;
    for (int i = 0; i < bytes.size(); ++i) {
        const int logarithm = i == 0 ? 0 : static_cast<int>(std::floor(std::log(static_cast<double>(i))));
        const auto key = static_cast<std::uint8_t>((i + logarithm) % 256);
        bytes[i] = static_cast<char>(static_cast<std::uint8_t>(~static_cast<std::uint8_t>(bytes[i])) ^ key);
    }
    return bytes;
}

}  // namespace wire

TransferPeer::TransferPeer() = default;

TransferPeer::~TransferPeer() {
    if (m_socket) m_socket->abort();
}

bool TransferPeer::Listen(quint16 port) {
    return m_server.listen(QHostAddress::LocalHost, port);
}

bool TransferPeer::WaitConnection() {
    if (!testsupport::WaitUntil([&] { return m_server.hasPendingConnections(); })) return false;
    m_socket.reset(m_server.nextPendingConnection());
    // The server is the parent of the sockets it hands out; without this, both it and the
    // unique_ptr would own the socket.
    m_socket->setParent(nullptr);
    m_buffer.clear();
    m_closed = false;
    return true;
}

bool TransferPeer::Connect(quint16 port, const QHostAddress& address) {
    m_socket = std::make_unique<QTcpSocket>();
    m_socket->connectToHost(address, port);
    // The wait also ends on UnconnectedState, so a refused connection fails early; the check after
    // it tells the two ends apart.
    return testsupport::WaitUntil([&] {
               return m_socket->state() == QAbstractSocket::ConnectedState ||
                      m_socket->state() == QAbstractSocket::UnconnectedState;
           }) &&
           m_socket->state() == QAbstractSocket::ConnectedState;
}

void TransferPeer::Send(const QByteArray& bytes) {
    m_socket->write(bytes);
    m_socket->flush();
}

void TransferPeer::Collect() {
    if (!m_socket) return;
    // Reading comes before the state check, so the last bytes are in the buffer by the time
    // m_closed is set.
    m_buffer.append(m_socket->readAll());
    if (m_socket->state() == QAbstractSocket::UnconnectedState) m_closed = true;
}

bool TransferPeer::TakePacket(TransferPeerPacket* packet) {
    if (m_buffer.size() < 16) return false;
    const std::uint32_t length = wire::Field(m_buffer, 8);
    // With a payload of 5 the packet takes 12 + 5 + 4 = 21 bytes. The payload is taken from offset
    // 12 whatever headerLength says.
    const qsizetype size = 16 + static_cast<qsizetype>(length);
    if (m_buffer.size() < size) return false;
    packet->type = wire::Field(m_buffer, 0);
    packet->headerLength = wire::Field(m_buffer, 4);
    packet->payloadLength = length;
    packet->payload = m_buffer.mid(12, length);
    m_buffer.remove(0, size);
    return true;
}

bool TransferPeer::Next(TransferPeerPacket* packet, int timeoutMs) {
    bool taken = false;
    testsupport::WaitUntil(
        [&] {
            Collect();
            taken = TakePacket(packet);
            // A packet is tried before m_closed counts, so one that arrived together with the
            // close is still delivered.
            return taken || m_closed;
        },
        timeoutMs);
    return taken;
}

bool TransferPeer::WaitClosed(int timeoutMs) {
    return testsupport::WaitUntil(
        [&] {
            Collect();
            return m_closed;
        },
        timeoutMs);
}

bool TransferPeer::Closed() const {
    return m_closed;
}

void TransferPeer::Close() {
    if (m_socket) m_socket->abort();
    m_closed = true;
}

}  // namespace peers
