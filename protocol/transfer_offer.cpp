#include "protocol/transfer_offer.h"

#include <array>
#include <cstring>

#include "platform/app/bounded_copy.h"

namespace {

constexpr std::size_t NAME_LENGTH_OFFSET = 0;
constexpr std::size_t INFO_LENGTH_OFFSET = 4;
constexpr std::size_t FILE_SIZE_OFFSET = 8;
constexpr std::size_t CHUNK_COUNT_OFFSET = 12;
constexpr char PATH_SEPARATOR = '/';

}  // namespace

const char* GetTransferBaseName(const char* path) {
    const char* separator = std::strrchr(path, PATH_SEPARATOR);
    return separator ? separator + 1 : path;
}

std::size_t BuildTransferOffer(TransferPacket packet, const char* path, const char* info,
                               std::uint32_t fileSize) {
    const char* name = GetTransferBaseName(path ? path : "");
    if (!info) info = "";
    // A longer name is cut here, so the length field announces the cut length and matches the
    // bytes that follow.
    const std::size_t nameLength = strnlen(name, TRANSFER_NAME_SIZE - 1);
    const std::size_t infoLength = strnlen(info, TRANSFER_INFO_SIZE - 1);

    std::array<std::uint8_t, TRANSFER_OFFER_FIELDS_LENGTH + TRANSFER_NAME_SIZE + TRANSFER_INFO_SIZE>
        payload{};
    PutTransferField(payload.data() + NAME_LENGTH_OFFSET, static_cast<std::uint32_t>(nameLength));
    PutTransferField(payload.data() + INFO_LENGTH_OFFSET, static_cast<std::uint32_t>(infoLength));
    PutTransferField(payload.data() + FILE_SIZE_OFFSET, fileSize);
    PutTransferField(payload.data() + CHUNK_COUNT_OFFSET, GetTransferChunkCount(fileSize));
    std::uint8_t* text = payload.data() + TRANSFER_OFFER_FIELDS_LENGTH;
    std::memcpy(text, name, nameLength);
    std::memcpy(text + nameLength, info, infoLength);
    const std::size_t length = TRANSFER_OFFER_FIELDS_LENGTH + nameLength + infoLength;
    return BuildTransferPacket(packet, XFER_PACKET_OFFER, std::span(payload).first(length));
}

BOOL ReadTransferOffer(std::span<const std::uint8_t> payload, TransferOffer* offer) {
    if (payload.size() < TRANSFER_OFFER_FIELDS_LENGTH) return FALSE;
    const std::uint32_t nameLength = GetTransferField(payload.data() + NAME_LENGTH_OFFSET);
    const std::uint32_t infoLength = GetTransferField(payload.data() + INFO_LENGTH_OFFSET);
    // The lengths come from the peer: added in 64 bits so that no sum wraps around.
    const std::uint64_t textLength = std::uint64_t{nameLength} + infoLength;
    if (textLength > payload.size() - TRANSFER_OFFER_FIELDS_LENGTH) return FALSE;

    offer->nameLength = nameLength;
    offer->infoLength = infoLength;
    offer->fileSize = GetTransferField(payload.data() + FILE_SIZE_OFFSET);
    offer->chunkCount = GetTransferField(payload.data() + CHUNK_COUNT_OFFSET);
    const char* text = reinterpret_cast<const char*>(payload.data() + TRANSFER_OFFER_FIELDS_LENGTH);
    CopyBounded(offer->name, sizeof(offer->name), text, nameLength);
    CopyBounded(offer->info, sizeof(offer->info), text + nameLength, infoLength);
    return TRUE;
}

void GetSafeTransferName(const char* offered, char* target, std::size_t size) {
    if (size == 0) return;
    const char* name = offered ? offered : "";
    for (const char* c = name; *c != '\0'; ++c) {
        if (*c == '/' || *c == '\\') name = c + 1;
    }
    std::size_t kept = 0;
    for (const char* c = name; *c != '\0' && kept < size - 1; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte < 0x20 || byte == 0x7f) continue;  // no control bytes in a file name
        target[kept++] = *c;
    }
    target[kept] = '\0';
    if (std::strcmp(target, ".") == 0 || std::strcmp(target, "..") == 0) target[0] = '\0';
}
