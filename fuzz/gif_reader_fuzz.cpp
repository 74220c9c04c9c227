// Arbitrary bytes through the GIF reader, from memory: whatever they hold, the reader must neither read
// nor write outside its buffers, and a picture it accepts must be a whole 8-bit section of its size.
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>

#include "platform/gdi/bitmap.h"
#include "views/gif_reader.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CGifReader reader(data, size, nullptr);
    HBITMAP bitmap = reader.GetBitmap();
    if (!reader.m_ok) {
        Check(bitmap == nullptr && reader.m_errorText[0] != '\0');
        return 0;
    }
    BITMAP info;
    Check(GetObject(bitmap, sizeof(info), &info) == sizeof(info));
    Check(info.bmWidth == reader.m_width && info.bmHeight == reader.m_height && info.bmBitsPixel == 8);
    Check(info.bmWidthBytes == (info.bmWidth + 3) / 4 * 4);
    Check(static_cast<long long>(info.bmWidthBytes) * info.bmHeight <= GIF_MAX_PIXEL_BYTES);
    // The section's last byte is there to be read.
    const auto* bits = static_cast<const std::uint8_t*>(info.bmBits);
    volatile std::uint8_t last = bits[static_cast<std::size_t>(info.bmWidthBytes) * info.bmHeight - 1];
    (void)last;
    Check(reader.GetPalette() != nullptr && reader.GetPalette()->palNumEntries == GIF_COLORS);
    DeleteObject(bitmap);
    return 0;
}
