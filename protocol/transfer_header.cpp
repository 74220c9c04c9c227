/*
 * Builds and takes apart transfer packets in a buffer owned by the caller, keeping no state
 * between calls. On the way out BuildTransferPacket places the payload and lets
 * WriteTransferHeader add the fields and filler. On the way in CheckTransferPacket measures the
 * gathered bytes, after which the type can be classified and the payload taken. Scrambling is a
 * separate step on the payload bytes; nothing here sets or tests XFER_SCRAMBLED.
 */
#include "protocol/transfer_header.h"

#include <cmath>
#include <cstring>

namespace {

constexpr std::size_t TYPE_OFFSET = 0;
constexpr std::size_t HEADER_LENGTH_OFFSET = 4;
constexpr std::size_t PAYLOAD_LENGTH_OFFSET = 8;
constexpr int BITS_PER_BYTE = 8;
constexpr std::uint32_t BYTE_MASK = 0xFF;

// The control packet's bits in the order they are tested; the first row that matches decides.
// A row with a qualifier matches only when the type has it too.
struct ControlRow {
    std::uint32_t bit;
    std::uint32_t qualifier;
    TransferPacketKind kind;
};

// Rows with a qualifier stand before the plain row of the same bit, which would otherwise hide
// them. A plain Ignored row also ends the search: a request without XFER_FILE is ignored even if
// it carries XFER_ACK.
constexpr ControlRow CONTROL_ROWS[] = {
    {XFER_REQUEST, XFER_FILE, TransferPacketKind::Offer},
    {XFER_REQUEST, 0, TransferPacketKind::Ignored},
    {XFER_ACCEPT, XFER_FILE, TransferPacketKind::Accepted},
    {XFER_ACCEPT, XFER_CONNECTION, TransferPacketKind::Granted},
    {XFER_ACCEPT, 0, TransferPacketKind::Ignored},
    {XFER_REFUSE, XFER_FILE, TransferPacketKind::Refused},
    {XFER_REFUSE, XFER_CONNECTION, TransferPacketKind::Busy},
    {XFER_REFUSE, 0, TransferPacketKind::Ignored},
    {XFER_DONE, 0, TransferPacketKind::Done},
    {XFER_RESEND, 0, TransferPacketKind::Resend},
    {XFER_CANCEL, 0, TransferPacketKind::Cancelled},
    {XFER_ACK, 0, TransferPacketKind::Acked},
};

}  // namespace

std::uint32_t GetTransferField(const std::uint8_t* bytes) {
    std::uint32_t value = 0;
    // Starts at the highest byte, so the result does not depend on the host's byte order: F0 07 00
    // 00 gives 0x7F0, which is 2032.
    for (std::size_t i = sizeof(value); i-- > 0;) value = (value << BITS_PER_BYTE) | bytes[i];
    return value;
}

void PutTransferField(std::uint8_t* bytes, std::uint32_t value) {
    for (std::size_t i = 0; i < sizeof(value); ++i) {
        bytes[i] = static_cast<std::uint8_t>(value & BYTE_MASK);
        value >>= BITS_PER_BYTE;
    }
}

BOOL ReadTransferHeader(std::span<const std::uint8_t> bytes, TransferHeader* header) {
    if (bytes.size() < TRANSFER_PAYLOAD_OFFSET) return FALSE;
    header->type = GetTransferField(bytes.data() + TYPE_OFFSET);
    header->headerLength = GetTransferField(bytes.data() + HEADER_LENGTH_OFFSET);
    header->payloadLength = GetTransferField(bytes.data() + PAYLOAD_LENGTH_OFFSET);
    return TRUE;
}

std::size_t WriteTransferHeader(TransferPacket packet, const TransferHeader& header) {
    // This limit keeps the filler inside the buffer: 12 + 2032 + 4 is exactly 2048.
    if (header.payloadLength > TRANSFER_CHUNK_SIZE) return 0;
    PutTransferField(packet.data() + TYPE_OFFSET, header.type);
    PutTransferField(packet.data() + HEADER_LENGTH_OFFSET, header.headerLength);
    PutTransferField(packet.data() + PAYLOAD_LENGTH_OFFSET, header.payloadLength);
    std::memset(packet.data() + TRANSFER_PAYLOAD_OFFSET + header.payloadLength, 0, TRANSFER_FILLER_LENGTH);
    return GetTransferPacketSize(header.payloadLength);
}

std::size_t BuildTransferPacket(TransferPacket packet, std::uint32_t type,
                                std::span<const std::uint8_t> payload) {
    if (payload.size() > TRANSFER_CHUNK_SIZE) return 0;
    // memmove: an answer may repeat the payload that already sits in the buffer.
    if (!payload.empty())
        std::memmove(packet.data() + TRANSFER_PAYLOAD_OFFSET, payload.data(), payload.size());
    // The fields are written only after the payload has moved, because a payload overlapping the
    // first 12 bytes would be overwritten by them.
    const TransferHeader header{type, TRANSFER_HEADER_LENGTH, static_cast<std::uint32_t>(payload.size())};
    return WriteTransferHeader(packet, header);
}

TransferPacketStatus CheckTransferPacket(std::span<const std::uint8_t> bytes, TransferHeader* header,
                                         std::size_t* packetSize) {
    *packetSize = 0;
    if (bytes.size() < TRANSFER_HEADER_LENGTH) return TransferPacketStatus::Incomplete;
    ReadTransferHeader(bytes, header);
    // Tested before waiting for more bytes, since a packet larger than the buffer could never
    // become complete in it.
    if (header->payloadLength > TRANSFER_CHUNK_SIZE) return TransferPacketStatus::Oversized;
    const std::size_t size = GetTransferPacketSize(header->payloadLength);
    if (bytes.size() < size) return TransferPacketStatus::Incomplete;
    *packetSize = size;
    // packetSize is already set here, so the caller can step over a bad packet. With 40 bytes
    // gathered and a payloadLength of 10, the packet takes 26 and 14 remain.
    if (header->headerLength != TRANSFER_HEADER_LENGTH) return TransferPacketStatus::BadHeader;
    return TransferPacketStatus::Complete;
}

std::span<std::uint8_t> GetTransferPayload(TransferPacket packet) {
    TransferHeader header;
    ReadTransferHeader(packet, &header);
    const std::size_t length = header.payloadLength > TRANSFER_CHUNK_SIZE ? 0 : header.payloadLength;
    // The span points into the packet buffer, so scrambling through it changes the packet itself.
    return packet.subspan(TRANSFER_PAYLOAD_OFFSET, length);
}

TransferPacketKind GetTransferPacketKind(std::uint32_t type) {
    // Without XFER_CONTROL a packet counts as data, whether or not XFER_DATA is set.
    if (!(type & XFER_CONTROL))
        return (type & XFER_LAST) ? TransferPacketKind::LastData : TransferPacketKind::Data;
    for (const ControlRow& row : CONTROL_ROWS) {
        if (!(type & row.bit)) continue;
        if (row.qualifier == 0 || (type & row.qualifier)) return row.kind;
    }
    return TransferPacketKind::Ignored;
}

std::uint32_t GetTransferChunkCount(std::uint32_t fileSize) {
    // Adding the remainder's chunk separately avoids the overflow that rounding up by addition
    // could cause near the 32-bit limit. 5000 bytes give 2 full chunks and 936 left over, so 3.
    return fileSize / TRANSFER_CHUNK_SIZE + (fileSize % TRANSFER_CHUNK_SIZE ? 1 : 0);
}

std::uint32_t GetTransferDataType(BOOL reachedEnd) {
    return reachedEnd ? XFER_PACKET_LAST_DATA : XFER_PACKET_DATA;
}

std::uint8_t GetTransferScrambleKey(std::size_t index) {
    // e to a whole power is never a whole number, so the logarithm's floor is exact here.
    const std::size_t logFloor =
        index == 0 ? 0 : static_cast<std::size_t>(std::log(static_cast<double>(index)));
    // Index 0 is handled apart because its logarithm is minus infinity. Index 253 has a floor of
    // 5, and 258 wraps to 2.
    return static_cast<std::uint8_t>((index + logFloor) & BYTE_MASK);
}

void ScrambleTransferPayload(std::span<std::uint8_t> payload) {
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<std::uint8_t>(~payload[i] ^ GetTransferScrambleKey(i));
}

// Needs the same index origin as the scrambling, as the key depends on the position in the
// payload. At index 3 the key is 4: 0x41 is scrambled to 0xBA, and 0xBA XOR 4 is 0xBE, whose
// complement is 0x41.
void UnscrambleTransferPayload(std::span<std::uint8_t> payload) {
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<std::uint8_t>(~(payload[i] ^ GetTransferScrambleKey(i)));
}
