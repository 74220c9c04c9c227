// Feeds arbitrary bytes to the peer transfer's packet reader the way a transfer socket gathers
// them: packet after packet from the front, each payload unscrambled and read as an offer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "protocol/transfer_header.h"
#include "protocol/transfer_offer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> rest(data, size);
    while (!rest.empty()) {
        TransferHeader header;
        std::size_t packetSize = 0;
        const TransferPacketStatus status = CheckTransferPacket(rest, &header, &packetSize);
        if (status == TransferPacketStatus::Incomplete || status == TransferPacketStatus::Oversized) break;
        if (packetSize == 0 || packetSize > rest.size()) __builtin_trap();
        if (status == TransferPacketStatus::Complete) {
            std::uint8_t buffer[TRANSFER_PACKET_SIZE] = {};
            std::memcpy(buffer, rest.data(), packetSize);
            const std::span<std::uint8_t> payload = GetTransferPayload(TransferPacket(buffer));
            UnscrambleTransferPayload(payload);
            TransferOffer offer;
            if (ReadTransferOffer(payload, &offer) && (std::strlen(offer.name) >= TRANSFER_NAME_SIZE ||
                                                       std::strlen(offer.info) >= TRANSFER_INFO_SIZE))
                __builtin_trap();
            (void)GetTransferPacketKind(header.type);
        }
        rest = rest.subspan(packetSize);
    }
    return 0;
}
