/*
 * Gives a picture reader its starting size, a bounded file name and an error text that stands
 * until a derived class replaces it; saving does nothing here.
 */
#include "views/image_reader.h"

#include "platform/app/bounded_copy.h"

namespace {

constexpr int DEFAULT_WIDTH = 300;
constexpr int DEFAULT_HEIGHT = 200;

}  // namespace

CImageReader::CImageReader(const char* path) : m_width(DEFAULT_WIDTH), m_height(DEFAULT_HEIGHT) {
    CopyBounded(m_errorText, sizeof(m_errorText), "Unknown or unsupported image format.");
    CopyBounded(m_fileName, sizeof(m_fileName), path);
}

BOOL CImageReader::WriteBmp(const char*, const BITMAPINFO*, const BYTE*) {
    return TRUE;
}

HBITMAP CImageReader::GetBitmap() {
    return nullptr;
}
