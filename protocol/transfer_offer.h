#pragma once
// The payload of a file offer: nameLength, infoLength, fileSize and chunkCount as little-endian
// 32-bit fields, then the file's base name and the sender text, both without a terminator.
// The receiver keeps at most 127 bytes of the name and 29 of the sender text.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/wnd/win_types.h"
#include "protocol/transfer_header.h"

/// The four fields in front of the name.
inline constexpr std::size_t TRANSFER_OFFER_FIELDS_LENGTH = 16;
/// The name field: at most 127 bytes and a NUL.
inline constexpr std::size_t TRANSFER_NAME_SIZE = 128;
/// The sender text field: at most 29 bytes and a NUL.
inline constexpr std::size_t TRANSFER_INFO_SIZE = 30;

/// An offer as read from its payload. The lengths are those announced; name and info hold what
/// was kept of the bytes, ending with a NUL.
struct TransferOffer {
    std::uint32_t nameLength = 0;
    std::uint32_t infoLength = 0;
    std::uint32_t fileSize = 0;
    std::uint32_t chunkCount = 0;
    char name[TRANSFER_NAME_SIZE] = {};
    char info[TRANSFER_INFO_SIZE] = {};
};

/// The part of a path after its last "/", or the whole path when it has none.
const char* GetTransferBaseName(const char* path);
/// Makes the offer packet for the file at path (its base name, cut to 127 bytes), the sender text
/// (cut to 29 bytes) and the file's size, with the chunk count the size gives. NULL reads as "".
/// Returns the packet size.
std::size_t BuildTransferOffer(TransferPacket packet, const char* path, const char* info,
                               std::uint32_t fileSize);
/// Reads an offer from a packet's payload. FALSE (the offer untouched) when the payload is shorter
/// than the four fields or than the name and sender text it announces.
BOOL ReadTransferOffer(std::span<const std::uint8_t> payload, TransferOffer* offer);
/// The offered name as it may be proposed for saving: the part after the last "/" or "\", without
/// control bytes, and "" when that leaves "." or "..". At most size - 1 bytes and a NUL.
void GetSafeTransferName(const char* offered, char* target, std::size_t size);
