#pragma once
// The packets of the peer file transfer: three little-endian 32-bit fields (type, headerLength,
// payloadLength), the payload at offset 12 and four filler bytes behind it, so that a packet is
// payloadLength + 16 bytes on the wire. One 2048-byte buffer holds any packet, in both directions.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/wnd/win_types.h"

// Type bits.
inline constexpr std::uint32_t XFER_ACK = 0x1;
inline constexpr std::uint32_t XFER_RESEND = 0x2;
inline constexpr std::uint32_t XFER_LAST = 0x4;
inline constexpr std::uint32_t XFER_CANCEL = 0x8;
inline constexpr std::uint32_t XFER_REQUEST = 0x40;
inline constexpr std::uint32_t XFER_ACCEPT = 0x80;
inline constexpr std::uint32_t XFER_REFUSE = 0x100;
inline constexpr std::uint32_t XFER_CONNECTION = 0x200;
inline constexpr std::uint32_t XFER_FILE = 0x400;
inline constexpr std::uint32_t XFER_DONE = 0x800;
inline constexpr std::uint32_t XFER_DATA = 0x1000;
inline constexpr std::uint32_t XFER_CONTROL = 0x2000;
inline constexpr std::uint32_t XFER_SCRAMBLED = 0x10000000;

// The packets that are sent.
inline constexpr std::uint32_t XFER_PACKET_GRANT = XFER_CONTROL | XFER_CONNECTION | XFER_ACCEPT;
inline constexpr std::uint32_t XFER_PACKET_BUSY = XFER_CONTROL | XFER_CONNECTION | XFER_REFUSE;
inline constexpr std::uint32_t XFER_PACKET_OFFER = XFER_CONTROL | XFER_FILE | XFER_REQUEST;
inline constexpr std::uint32_t XFER_PACKET_ACCEPT = XFER_CONTROL | XFER_FILE | XFER_ACCEPT;
inline constexpr std::uint32_t XFER_PACKET_REFUSE = XFER_CONTROL | XFER_FILE | XFER_REFUSE;
inline constexpr std::uint32_t XFER_PACKET_DATA = XFER_DATA;
inline constexpr std::uint32_t XFER_PACKET_LAST_DATA = XFER_DATA | XFER_LAST;
inline constexpr std::uint32_t XFER_PACKET_ACK = XFER_CONTROL | XFER_ACK;
inline constexpr std::uint32_t XFER_PACKET_LAST_ACK = XFER_CONTROL | XFER_DONE;
inline constexpr std::uint32_t XFER_PACKET_RESEND = XFER_CONTROL | XFER_RESEND;
inline constexpr std::uint32_t XFER_PACKET_CANCEL = XFER_CONTROL | XFER_CANCEL;

/// The value of headerLength: the three fields and the filler.
inline constexpr std::uint32_t TRANSFER_HEADER_LENGTH = 16;
/// Where the payload begins: behind the three fields.
inline constexpr std::size_t TRANSFER_PAYLOAD_OFFSET = 12;
/// The filler behind the payload.
inline constexpr std::size_t TRANSFER_FILLER_LENGTH = 4;
/// The payload of a full data chunk, and the most any packet carries.
inline constexpr std::uint32_t TRANSFER_CHUNK_SIZE = 2032;
/// The largest packet, and the size of the packet buffer.
inline constexpr std::size_t TRANSFER_PACKET_SIZE = TRANSFER_CHUNK_SIZE + TRANSFER_HEADER_LENGTH;

/// The packet buffer every function below works in.
using TransferPacket = std::span<std::uint8_t, TRANSFER_PACKET_SIZE>;

/// The three fields at the start of a packet.
struct TransferHeader {
    std::uint32_t type = 0;
    std::uint32_t headerLength = TRANSFER_HEADER_LENGTH;
    std::uint32_t payloadLength = 0;
};

/// What the bytes gathered from the connection hold.
enum class TransferPacketStatus {
    Complete,    ///< a whole packet with headerLength 16
    Incomplete,  ///< fewer than 16 bytes, or fewer than payloadLength + 16: wait for more
    Oversized,   ///< the payload announced does not fit the packet buffer: the packet is not read
    BadHeader,   ///< a whole packet whose headerLength is not 16: answered with a resend request
};

/// What a packet asks of its receiver, decided by its type bits in the order of the table.
enum class TransferPacketKind {
    Offer,      ///< XFER_REQUEST with XFER_FILE
    Accepted,   ///< XFER_ACCEPT with XFER_FILE: the file is wanted
    Granted,    ///< XFER_ACCEPT with XFER_CONNECTION: the connection was granted
    Refused,    ///< XFER_REFUSE with XFER_FILE: the file is not wanted
    Busy,       ///< XFER_REFUSE with XFER_CONNECTION: the receiver is busy
    Done,       ///< XFER_DONE: the last chunk was written
    Resend,     ///< XFER_RESEND: send again
    Cancelled,  ///< XFER_CANCEL: the other side gave up
    Acked,      ///< XFER_ACK: a chunk is stored, send the next
    Ignored,    ///< a control packet that matches none of these: no answer
    Data,       ///< file content
    LastData,   ///< file content, the last chunk
};

/// The size of a packet with this payload on the wire.
constexpr std::size_t GetTransferPacketSize(std::uint32_t payloadLength) {
    return payloadLength + std::size_t{TRANSFER_HEADER_LENGTH};
}

/// Reads a little-endian 32-bit field from four bytes.
std::uint32_t GetTransferField(const std::uint8_t* bytes);
/// Writes a little-endian 32-bit field into four bytes.
void PutTransferField(std::uint8_t* bytes, std::uint32_t value);

/// Reads the three fields from the start of the bytes; FALSE (and the header untouched) when fewer
/// than 12 bytes are given.
BOOL ReadTransferHeader(std::span<const std::uint8_t> bytes, TransferHeader* header);
/// Writes the three fields and four zero filler bytes behind the payload, which stays as it is.
/// Returns the packet size, or 0 (nothing written) when the payload length exceeds a chunk.
std::size_t WriteTransferHeader(TransferPacket packet, const TransferHeader& header);
/// Makes a whole packet of the type: headerLength 16, the payload copied to offset 12 (it may lie
/// in the packet buffer itself), zero filler. Returns the packet size, or 0 (nothing written) when
/// the payload exceeds a chunk.
std::size_t BuildTransferPacket(TransferPacket packet, std::uint32_t type,
                                std::span<const std::uint8_t> payload = {});
/// Looks at the bytes gathered so far: whether a whole packet is there and how long it is. Only
/// the first packetSize bytes are the packet; nothing beyond a packet's announced size is read.
/// The header is filled whenever 16 bytes are there; packetSize is 0 unless the status is Complete
/// or BadHeader.
TransferPacketStatus CheckTransferPacket(std::span<const std::uint8_t> bytes, TransferHeader* header,
                                         std::size_t* packetSize);
/// The payload of the packet in the buffer: payloadLength bytes at offset 12; empty when the
/// length announced exceeds a chunk.
std::span<std::uint8_t> GetTransferPayload(TransferPacket packet);

/// What a packet of this type asks for.
TransferPacketKind GetTransferPacketKind(std::uint32_t type);

/// How many chunks a file of this size takes: fileSize / 2032, rounded up; 0 when it is empty (an
/// empty file still travels as one empty final chunk).
std::uint32_t GetTransferChunkCount(std::uint32_t fileSize);
/// The type of a data packet: XFER_PACKET_LAST_DATA when reading the chunk reached the end of the
/// file, else XFER_PACKET_DATA.
std::uint32_t GetTransferDataType(BOOL reachedEnd);

/// The key byte of payload byte number index: (index + floor(ln index)) mod 256, with 0 for index 0.
std::uint8_t GetTransferScrambleKey(std::size_t index);
/// Scrambles payload bytes in place: each byte b becomes (NOT b) XOR key.
void ScrambleTransferPayload(std::span<std::uint8_t> payload);
/// Undoes the scrambling in place: each byte s becomes NOT (s XOR key).
void UnscrambleTransferPayload(std::span<std::uint8_t> payload);
