#pragma once
// Helpers of the GIF reader's tests: the fixture files, giflib's decoding of a file (the reference)
// and the pixels of a decoded bitmap read back in top-down order.

#include <gif_lib.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/bitmap.h"

/// The path of a file in tests/image/fixtures.
std::string FixturePath(const std::string& name);
/// The names of the fixture files that start with prefix, sorted.
std::vector<std::string> FixtureNames(const std::string& prefix);
/// The bytes of a file (empty when it cannot be read).
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

using Rgb = std::array<std::uint8_t, 3>;

/// The last image of a file as giflib decodes it.
struct GiflibPicture {
    /// DGifSlurp's result was GIF_OK.
    bool slurped = false;
    int imageCount = 0;
    int width = 0;
    int height = 0;
    /// Colour indexes, top row first.
    std::vector<std::uint8_t> indexes;
    /// The colour table that applies to the last image (its own, else the global one).
    std::vector<Rgb> colors;
    /// The global colour table (empty without one).
    std::vector<Rgb> globalColors;
};
GiflibPicture DecodeWithGiflib(const std::string& path);

/// A decoded 8-bit section read back: its layout and its pixels top row first.
struct SectionPixels {
    bool valid = false;
    int width = 0;
    int height = 0;
    int stride = 0;
    int bitsPerPixel = 0;
    /// The section's memory as it lies, bottom row first.
    const std::uint8_t* memory = nullptr;
    /// The index at column x of row y counted from the top.
    std::uint8_t At(int x, int y) const { return memory[(height - 1 - y) * stride + x]; }
};
SectionPixels ReadSection(HBITMAP bitmap);
