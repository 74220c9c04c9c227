/*
 * Gives picture tests their fixture files and two views of pixels: giflib's decoding of a file and
 * the memory behind a bitmap handle. DecodeWithGiflib copies what it finds, so its result outlives
 * the giflib handle. ReadSection only borrows the bitmap's memory, so its result must not be used
 * after the bitmap is deleted.
 */
#include "tests/image/gif_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

std::string FixturePath(const std::string& name) {
    return std::string(ZELTO_GIF_FIXTURES) + "/" + name;
}

std::vector<std::string> FixtureNames(const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(ZELTO_GIF_FIXTURES)) {
        const std::string name = entry.path().filename().string();
        // Position 0 makes this a "starts with" test, so an empty prefix selects every entry.
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    // Directory order is unspecified; sorting keeps the list the same between runs.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
    // A file that cannot be opened gives an empty vector, not an error.
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {

std::vector<Rgb> Colors(const ColorMapObject* map) {
    std::vector<Rgb> colors;
    if (!map) return colors;
    for (int i = 0; i < map->ColorCount; ++i) {
        const GifColorType& c = map->Colors[i];
        colors.push_back(Rgb{c.Red, c.Green, c.Blue});
    }
    return colors;
}

}  // namespace

GiflibPicture DecodeWithGiflib(const std::string& path) {
    GiflibPicture picture;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif) return picture;
    // A failed read is only noted: whatever giflib did gather is still copied below, so callers
    // must look at slurped.
    picture.slurped = DGifSlurp(gif) == GIF_OK;
    picture.imageCount = gif->ImageCount;
    picture.globalColors = Colors(gif->SColorMap);
    if (gif->ImageCount > 0 && gif->SavedImages) {
        // Of several frames only the last is reported, with its own size and not the screen's.
        const SavedImage& last = gif->SavedImages[gif->ImageCount - 1];
        picture.width = last.ImageDesc.Width;
        picture.height = last.ImageDesc.Height;
        if (last.RasterBits) {
            picture.indexes.assign(last.RasterBits,
                                   last.RasterBits + static_cast<size_t>(picture.width) * picture.height);
        }
        // A frame without a colour table of its own uses the global one.
        picture.colors = last.ImageDesc.ColorMap ? Colors(last.ImageDesc.ColorMap) : picture.globalColors;
    }
    DGifCloseFile(gif, &error);
    return picture;
}

SectionPixels ReadSection(HBITMAP bitmap) {
    SectionPixels pixels;
    BITMAP info;
    // GetObject returns the number of bytes it filled in. A bitmap without directly addressable
    // bits has a null bmBits and is reported as not valid.
    if (!bitmap || GetObject(bitmap, sizeof(info), &info) != sizeof(info) || !info.bmBits) return pixels;
    pixels.valid = true;
    pixels.width = info.bmWidth;
    pixels.height = info.bmHeight;
    pixels.stride = info.bmWidthBytes;
    pixels.bitsPerPixel = info.bmBitsPixel;
    pixels.memory = static_cast<const std::uint8_t*>(info.bmBits);
    return pixels;
}
