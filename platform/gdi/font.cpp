/*
 * Turns logical font records into QFonts and creates the font handles that carry both. The CFont
 * creation methods all end in the global CreateFontIndirect, which stores a copy of the record and
 * the QFont built from it by QFontFromLogFont. Point sizes are first converted to a negative pixel
 * height, and faces go through a table of installed substitutes.
 */
#include "platform/gdi/font.h"

#include <QFontMetrics>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/app/bounded_copy.h"
#include "platform/internal/gdi_handle.h"

namespace {

constexpr const char* SANS_FACE = "Liberation Sans";
constexpr const char* SERIF_FACE = "Liberation Serif";
constexpr const char* MONO_FACE = "Liberation Mono";
// The character height of a font asked for without a height.
constexpr int DEFAULT_EM_PIXELS = 13;
// 72 points to the inch, in tenths.
constexpr int POINT_TENTHS_PER_INCH = 720;

// face must be in lower case, because it is compared with the result of Lower.
struct FaceMapping {
    const char* face;
    const char* installed;
};

// Faces of the Windows system and their metric-compatible installed fonts.
constexpr FaceMapping FACE_MAPPINGS[] = {
    {"ms sans serif", SANS_FACE}, {"ms shell dlg", SANS_FACE}, {"ms shell dlg 2", SANS_FACE},
    {"system", SANS_FACE},        {"arial", SANS_FACE},        {"helvetica", SANS_FACE},
    {"helv", SANS_FACE},          {"ms serif", SERIF_FACE},    {"times new roman", SERIF_FACE},
    {"times", SERIF_FACE},        {"tms rmn", SERIF_FACE},     {"courier new", MONO_FACE},
    {"courier", MONO_FACE},       {"fixedsys", MONO_FACE},     {"terminal", MONO_FACE},
};

// Changes only A to Z and does not depend on the locale; bytes above 127 stay as they are.
std::string Lower(const char* text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return lower;
}

QString InstalledFace(const LOGFONT& logFont) {
    // The table comes first, then the name as given, and only an empty name is decided by family
    // and pitch.
    const std::string face = Lower(logFont.lfFaceName);
    for (const FaceMapping& mapping : FACE_MAPPINGS) {
        if (face == mapping.face) return QString::fromLatin1(mapping.installed);
    }
    if (!face.empty()) return QString::fromLatin1(logFont.lfFaceName);
    // The high four bits are the family and the low four the pitch. FF_ROMAN is tested first, so
    // it wins over FIXED_PITCH.
    const BYTE family = logFont.lfPitchAndFamily & 0xF0;
    if (family == FF_ROMAN) return QString::fromLatin1(SERIF_FACE);
    if (family == FF_MODERN || (logFont.lfPitchAndFamily & 0x0F) == FIXED_PITCH)
        return QString::fromLatin1(MONO_FACE);
    return QString::fromLatin1(SANS_FACE);
}

// The largest character height whose cell (ascent + descent) fits the asked cell height.
int PixelSizeForCell(QFont font, int cellHeight) {
    static std::map<QString, int> cache;
    // The key is taken before the loop changes the size, so it stands for the font as asked for.
    // Results are kept because each try has to measure a font.
    const QString key = font.key() + QLatin1Char('/') + QString::number(cellHeight);
    auto cached = cache.find(key);
    if (cached != cache.end()) return cached->second;
    int pixels = std::max(1, cellHeight);
    // A cell is normally taller than its em, so the search starts at the cell height and goes
    // down. It ends at 1 even if that does not fit.
    for (; pixels > 1; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).height() <= cellHeight) break;
    }
    cache[key] = pixels;
    return pixels;
}

int RoundedMulDiv(int number, int numerator, int denominator) {
    const long long product = static_cast<long long>(number) * numerator;
    // Half the divisor is added away from zero because integer division cuts towards zero: 85 * 96
    // = 8160 gives 8520 / 720 = 11, and -85 gives -11. The 64-bit product cannot overflow.
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

// Taking the array by reference keeps sizeof at 32; for a pointer it would be the pointer's size.
void CopyFace(char (&target)[LF_FACESIZE], const char* face) {
    std::memset(target, 0, sizeof(target));
    CopyBounded(target, sizeof(target), face);
}

}  // namespace

QFont QFontFromLogFont(const LOGFONT& logFont) {
    QFont font(InstalledFace(logFont));
    // FW_DONTCARE, which is 0, becomes normal weight; other values are held in the range 1 to 1000
    // that Qt accepts.
    const LONG weight =
        logFont.lfWeight == FW_DONTCARE ? FW_NORMAL : std::clamp<LONG>(logFont.lfWeight, 1, 1000);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(logFont.lfItalic != 0);
    font.setUnderline(logFont.lfUnderline != 0);
    font.setStrikeOut(logFont.lfStrikeOut != 0);
    // Character widths add up as the module measures them.
    font.setKerning(false);
    if (logFont.lfQuality == NONANTIALIASED_QUALITY) font.setStyleStrategy(QFont::NoAntialias);
    // The size is set last, since PixelSizeForCell measures the font with the face, weight and
    // style it already has.
    if (logFont.lfHeight < 0) {
        font.setPixelSize(static_cast<int>(-logFont.lfHeight));
    } else if (logFont.lfHeight > 0) {
        font.setPixelSize(PixelSizeForCell(font, static_cast<int>(logFont.lfHeight)));
    } else {
        font.setPixelSize(DEFAULT_EM_PIXELS);
    }
    return font;
}

CFont* CFont::FromHandle(HFONT font) {
    // The kind is checked before the cast, so the handle of a pen or brush gives null.
    return GdiHandle::From(font, GdiHandle::Kind::Font) ? static_cast<CFont*>(CGdiObject::FromHandle(font))
                                                        : nullptr;
}

BOOL CFont::CreateFontIndirect(const LOGFONT* logFont) {
    // The :: selects the global function; without it the method would call itself with the wrong
    // result type.
    return AttachNew(::CreateFontIndirect(logFont));
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, const char* face) {
    LOGFONT logFont;
    logFont.lfHeight = height;
    logFont.lfWidth = width;
    logFont.lfEscapement = escapement;
    logFont.lfOrientation = orientation;
    logFont.lfWeight = weight;
    logFont.lfItalic = italic;
    logFont.lfUnderline = underline;
    logFont.lfStrikeOut = strikeOut;
    logFont.lfCharSet = charSet;
    logFont.lfOutPrecision = outPrecision;
    logFont.lfClipPrecision = clipPrecision;
    logFont.lfQuality = quality;
    logFont.lfPitchAndFamily = pitchAndFamily;
    CopyFace(logFont.lfFaceName, face);
    return CreateFontIndirect(&logFont);
}

BOOL CFont::CreatePointFont(int pointSize, const char* face, CDC* dc) {
    LOGFONT logFont;
    logFont.lfHeight = pointSize;
    CopyFace(logFont.lfFaceName, face);
    return CreatePointFontIndirect(&logFont, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* logFont, CDC*) {
    if (!logFont) return FALSE;
    LOGFONT pixels = *logFont;
    // 120 tenths give 120 * 96 / 720 = 16, stored as -16 so that it is read as character height,
    // not cell height. The sign of the input does not matter, and the device context is not used.
    pixels.lfHeight =
        -std::abs(RoundedMulDiv(static_cast<int>(logFont->lfHeight), LOGICAL_DPI, POINT_TENTHS_PER_INCH));
    return CreateFontIndirect(&pixels);
}

int CFont::GetLogFont(LOGFONT* logFont) const {
    return GetObject(sizeof(LOGFONT), logFont);
}

HFONT CreateFontIndirect(const LOGFONT* logFont) {
    if (!logFont) return nullptr;
    GdiHandle* handle = GdiHandle::Create(GdiHandle::Kind::Font);
    handle->logFont = *logFont;
    // Ends the name inside the array before QFontFromLogFont reads it as a C string.
    handle->logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    handle->font = QFontFromLogFont(handle->logFont);
    return static_cast<HFONT>(handle->Handle());
}
