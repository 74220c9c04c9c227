/*
 * Draws with device-context rules straight onto the pixels of a QImage: a memory context's bitmap
 * or a window's surface. A drawing call takes its image from TargetForDrawing, cuts its area to
 * Clip, combines pen, brush, source and old pixel bit by bit through Ternary or Binary, and
 * reports the touched rectangle through Changed. Clip never reaches outside the image, and the
 * pixel loops rely on that instead of checking bounds. Monochrome bitmaps are kept as 32-bit
 * pixels that are either black or white, so colours are reduced before they are written.
 */
#include "platform/internal/dc_impl.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstdlib>
#include <unordered_set>

namespace {

// Colours are compared with the alpha byte cleared, so white here has no alpha bits either.
constexpr QRgb WHITE = 0xFFFFFF;
constexpr QRgb COLOR_BITS = 0xFFFFFF;
constexpr QRgb OPAQUE_ALPHA = 0xFF000000u;
// Marks the pixels of a mask: the pen's and the brush's.
constexpr QRgb MASK_PEN = 0xFFFF0000u;
// The two marks differ in the red channel, which is what ApplyRop2 tests; a pixel with alpha 0 was
// not painted.
constexpr QRgb MASK_BRUSH = 0xFF0000FFu;

// Never destroyed: static device-context objects may be deleted at exit.
std::unordered_set<DcImpl*>& LiveDcs() {
    // Built on the first call, so a context created during static initialisation already finds the
    // set.
    static auto* live = new std::unordered_set<DcImpl*>;
    return *live;
}

// With alpha 255 a premultiplied pixel equals its plain colour, so the same value can be stored in
// any of the 32-bit formats.
QRgb Opaque(QRgb color) {
    return OPAQUE_ALPHA | (color & COLOR_BITS);
}

// Black or white, whichever is nearer to the colour's brightness.
QRgb MonoOf(QRgb color) {
    // The weights add up to 100, which keeps the result in 0 to 255. Pure green gives 255 * 59 /
    // 100 = 150 and becomes white; pure red gives 76 and becomes black.
    const int brightness = (qRed(color) * 30 + qGreen(color) * 59 + qBlue(color) * 11) / 100;
    return brightness >= 128 ? WHITE : 0;
}

// Bits 16 to 23 of the operation hold its 8-entry truth table: SRCCOPY, 0x00CC0020, gives 0xCC.
unsigned RopCode(DWORD rop) {
    return (rop >> 16) & 0xFF;
}
// Compares the table entries with S = 1 to those with S = 0; any difference means the source
// matters. For 0xCC, 0x33 ^ 0xCC is 0xFF and the mask leaves 0x33, so yes; for PATCOPY, 0xF0, 0x3C
// ^ 0xF0 is 0xCC and the mask leaves 0, so no.
bool UsesSource(DWORD rop) {
    return ((RopCode(rop) >> 2) ^ RopCode(rop)) & 0x33;
}
// The same comparison for P, whose two halves of the table lie four bits apart.
bool UsesPattern(DWORD rop) {
    return ((RopCode(rop) >> 4) ^ RopCode(rop)) & 0x0F;
}
// The same comparison for D, whose entries alternate bit by bit.
bool UsesDestination(DWORD rop) {
    return ((RopCode(rop) >> 1) ^ RopCode(rop)) & 0x55;
}

// A ternary raster operation from its truth table: bit (P << 2 | S << 1 | D) of the code.
QRgb Ternary(DWORD rop, QRgb p, QRgb s, QRgb d) {
    // Shortcuts for frequent operations; the loop below would give the same results, only slower
    // per pixel.
    switch (rop) {
        case SRCCOPY:
            return s & COLOR_BITS;
        case SRCAND:
            return s & d & COLOR_BITS;
        case SRCPAINT:
            return (s | d) & COLOR_BITS;
        case SRCINVERT:
            return (s ^ d) & COLOR_BITS;
        case PATCOPY:
            return p & COLOR_BITS;
        case PATINVERT:
            return (p ^ d) & COLOR_BITS;
        default:
            break;
    }
    const unsigned code = RopCode(rop);
    QRgb result = 0;
    // Each set bit of the code adds one combination of p, s and d, worked out for all colour bits
    // at once. Code 0x55 has bits 0, 2, 4 and 6 set, the four entries with D = 0, and so yields
    // ~d.
    for (unsigned index = 0; index < 8; ++index) {
        if (!((code >> index) & 1)) continue;
        result |= ((index & 4) ? p : ~p) & ((index & 2) ? s : ~s) & ((index & 1) ? d : ~d);
    }
    // The complements also set the alpha bits, which must not leave this function.
    return result & COLOR_BITS;
}

// A binary raster operation (R2_*): bit (P << 1 | D) of rop2 - 1.
QRgb Binary(int rop2, QRgb p, QRgb d) {
    // R2_COPYPEN is 13, so the code is 12 = 8 + 4: (p & d) | (p & ~d), which is p. R2_NOT is 6, so
    // the code is 5 = 4 + 1, which is ~d. Values out of range are pulled to R2_BLACK or R2_WHITE.
    const unsigned code =
        static_cast<unsigned>(std::clamp(rop2, static_cast<int>(R2_BLACK), static_cast<int>(R2_WHITE)) - 1);
    QRgb result = 0;
    if (code & 8) result |= p & d;
    if (code & 4) result |= p & ~d;
    if (code & 2) result |= ~p & d;
    if (code & 1) result |= ~p & ~d;
    return result & COLOR_BITS;
}

// A pixel's colour, whatever the 32-bit format.
QRgb ColorOf(const QImage& image, QRgb pixel) {
    // Premultiplied channels are scaled down by alpha; without undoing that, a translucent pixel
    // would be read too dark.
    if (image.format() == QImage::Format_ARGB32_Premultiplied && qAlpha(pixel) != 255)
        pixel = qUnpremultiply(pixel);
    return pixel & COLOR_BITS;
}

// scanLine detaches shared pixel data, so writes do not show up in other copies of the image. The
// cast needs a 32-bit format, which TargetForDrawing provides.
QRgb* Row(QImage* image, int y) {
    return reinterpret_cast<QRgb*>(image->scanLine(y));
}

bool Is32Bit(const QImage& image) {
    const QImage::Format format = image.format();
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

// The % operator keeps the sign of the value, so -1 % 8 is -1; here it becomes 7, and tiling goes
// on evenly left of and above the origin. The modulus must be positive.
int FloorMod(int value, int modulus) {
    const int r = value % modulus;
    return r < 0 ? r + modulus : r;
}

// On and off runs of the styled one-pixel pens.
const std::vector<int>* StyleRuns(int style) {
    // Lengths in pixels, starting with an on run; even positions in a list are on and odd ones
    // off. Styles without a list are drawn solid.
    static const std::vector<int> dash = {18, 6};
    static const std::vector<int> dot = {3, 3};
    static const std::vector<int> dashDot = {9, 6, 3, 6};
    static const std::vector<int> dashDotDot = {9, 3, 3, 3, 3, 3};
    switch (style) {
        case PS_DASH:
            return &dash;
        case PS_DOT:
            return &dot;
        case PS_DASHDOT:
            return &dashDot;
        case PS_DASHDOTDOT:
            return &dashDotDot;
        default:
            return nullptr;
    }
}

// With runs {18, 6} the total is 24: step 20 passes the first run, leaves 2 in the second and is
// off, while step 24 wraps to 0 and is on again.
bool StyleOn(const std::vector<int>* runs, int step) {
    if (!runs) return true;
    int total = 0;
    for (int run : *runs) total += run;
    int position = step % total;
    for (size_t i = 0; i < runs->size(); ++i) {
        if (position < (*runs)[i]) return i % 2 == 0;
        position -= (*runs)[i];
    }
    return true;
}

// Used for one-pixel outlines drawn through QPainter in DrawShape; Line takes its dashes from
// StyleRuns instead. PS_INSIDEFRAME falls to the solid default.
Qt::PenStyle QtPenStyle(int style) {
    switch (style) {
        case PS_DASH:
            return Qt::DashLine;
        case PS_DOT:
            return Qt::DotLine;
        case PS_DASHDOT:
            return Qt::DashDotLine;
        case PS_DASHDOTDOT:
            return Qt::DashDotDotLine;
        default:
            return Qt::SolidLine;
    }
}

// Selects the stock objects a new context starts with and registers it, after which From accepts
// its handle. The bitmap is left to CreateMemory, as only that kind has one.
void InitDefaults(DcImpl* dc) {
    dc->state.pen = DcImpl::Held(GdiHandle::Stock(BLACK_PEN));
    dc->state.brush = DcImpl::Held(GdiHandle::Stock(WHITE_BRUSH));
    dc->state.font = DcImpl::Held(GdiHandle::Stock(SYSTEM_FONT));
    dc->state.palette = DcImpl::Held(GdiHandle::Stock(DEFAULT_PALETTE));
    LiveDcs().insert(dc);
}

}  // namespace

// The pointer is looked up by value and not read, so a stale or foreign handle gives null instead
// of an access to freed memory.
DcImpl* DcImpl::From(HDC dc) {
    auto* impl = reinterpret_cast<DcImpl*>(dc);
    return dc && LiveDcs().count(impl) ? impl : nullptr;
}

DcImpl* DcImpl::CreateMemory() {
    auto* dc = new DcImpl;
    dc->kind = Kind::Memory;
    // The default bitmap is 1 by 1 and monochrome, so until another one is selected colours are
    // reduced to black or white.
    dc->state.bitmap = Held(GdiHandle::DefaultBitmap());
    InitDefaults(dc);
    return dc;
}

// The surface is asked for through access at each use rather than kept, so the window may replace
// it between calls. An empty limit means no limit.
DcImpl* DcImpl::CreateWindow(HWND hWnd, const WindowAccess& access, const QRect& limit) {
    auto* dc = new DcImpl;
    dc->kind = Kind::Window;
    dc->window = hWnd;
    dc->access = access;
    dc->limit = limit;
    InitDefaults(dc);
    return dc;
}

// A screen context has no image: drawing on it does nothing, and GetPixel returns CLR_INVALID.
DcImpl* DcImpl::CreateScreen() {
    auto* dc = new DcImpl;
    dc->kind = Kind::Screen;
    InitDefaults(dc);
    return dc;
}

void DcImpl::Destroy(DcImpl* dc) {
    if (!dc) return;
    // The context leaves the live set and the CDC objects lose their handle before the memory is
    // freed, so none of them is left pointing at it.
    LiveDcs().erase(dc);
    if (dc->temporary) dc->temporary->m_hDC = nullptr;
    for (CDC* owner : dc->owners) owner->m_hDC = nullptr;
    delete dc;
}

// ---- target ----

bool DcImpl::IsMonochrome() const {
    // Only a bitmap can be monochrome; window surfaces count as colour.
    return kind == Kind::Memory && state.bitmap.get() && state.bitmap->monochrome;
}

// Returns a 32-bit image to write to, or null when there is nothing to draw on. Drawing methods
// call it before Clip: for a bitmap section it loads the memory into the image and ends the live
// link, so the later reads in Bounds do not rebuild the image.
QImage* DcImpl::TargetForDrawing() {
    switch (kind) {
        case Kind::Memory:
            return state.bitmap.get() ? state.bitmap->PixelsForDrawing() : nullptr;
        case Kind::Window: {
            QImage* surface = access.surface ? access.surface(window) : nullptr;
            if (!surface || surface->isNull()) return nullptr;
            // The surface is converted in place; drawing into a converted copy would never reach
            // the window.
            if (!Is32Bit(*surface)) *surface = surface->convertToFormat(QImage::Format_ARGB32_Premultiplied);
            return surface;
        }
        case Kind::Screen:
            return nullptr;
    }
    return nullptr;
}

// Leaves a bitmap section live, unlike TargetForDrawing. A window's surface comes in whatever
// format it has, so readers must check or convert it.
const QImage* DcImpl::TargetForReading() {
    switch (kind) {
        case Kind::Memory:
            return state.bitmap.get() ? &state.bitmap->Pixels() : nullptr;
        case Kind::Window:
            return access.surface ? access.surface(window) : nullptr;
        case Kind::Screen:
            return nullptr;
    }
    return nullptr;
}

// Without an image the rectangle is empty, which makes Clip empty too.
QRect DcImpl::Bounds() {
    const QImage* image = TargetForReading();
    return image ? image->rect() : QRect();
}

QRegion DcImpl::Clip() {
    QRegion region(Bounds());
    // An empty limit leaves the region as it is, whereas an empty state.clip with clipped set
    // blocks all drawing.
    if (kind == Kind::Window && !limit.isEmpty()) region &= limit;
    if (state.clipped) region &= state.clip;
    return region;
}

// Only windows are told. The rectangle may reach past the surface, as the one from Line does, so
// it is cut here and dropped when nothing remains.
void DcImpl::Changed(const QRect& rect) {
    if (kind != Kind::Window || !access.changed) return;
    const QRect changed = rect & Bounds();
    if (!changed.isEmpty()) access.changed(window, changed);
}

// Mapping is a shift without scaling: with windowOrg (10, 10) and viewportOrg (100, 0), logical
// (15, 20) becomes device (105, 10).
QPoint DcImpl::ToDevice(const QPoint& logical) const {
    return logical - state.windowOrg + state.viewportOrg;
}

QRect DcImpl::FromSigned(int x, int y, int width, int height) {
    // The origin moves while the size is still negative: x = 10 with width -4 becomes x = 6 with
    // width 4.
    if (width < 0) x += width, width = -width;
    if (height < 0) y += height, height = -height;
    return QRect(x, y, width, height);
}

// Sizes pass unchanged because the mapping does not scale; a rectangle with its edges swapped
// comes out normalised.
QRect DcImpl::ToDevice(const RECT& logical) const {
    const QPoint topLeft = ToDevice(QPoint(logical.left, logical.top));
    return FromSigned(topLeft.x(), topLeft.y(), logical.right - logical.left, logical.bottom - logical.top);
}

QPoint DcImpl::ToLogical(const QPoint& device) const {
    return device + state.windowOrg - state.viewportOrg;
}

QFont DcImpl::Font() const {
    return state.font.get() ? state.font->font : GdiHandle::Stock(SYSTEM_FONT)->font;
}

// ---- colours ----

QRgb DcImpl::ToTarget(COLORREF color, bool monoTarget) const {
    const QRgb rgb = QRgbFromColorref(color) & COLOR_BITS;
    return monoTarget ? MonoOf(rgb) : rgb;
}

// A BS_NULL brush paints nothing, so callers leave the pixels alone instead of asking PatternAt
// for a colour.
bool DcImpl::HasPattern() const {
    return state.brush.get() && state.brush->style != BS_NULL;
}

// Takes device coordinates. Tiles are anchored at the target's (0, 0) and not at the filled shape,
// so neighbouring fills join without a seam.
QRgb DcImpl::PatternAt(int x, int y, bool monoTarget) const {
    const GdiHandle* brush = state.brush.get();
    // Brushes without a pattern image give their plain colour.
    if (!brush || brush->style != BS_PATTERN || brush->pattern.isNull()) {
        return brush ? ToTarget(brush->color, monoTarget) : 0;
    }
    const QImage& pattern = brush->pattern;
    const QRgb pixel =
        pattern.pixel(FloorMod(x, pattern.width()), FloorMod(y, pattern.height())) & COLOR_BITS;
    // A monochrome pattern has no colours of its own: on a colour target its white pixels take the
    // background colour and the others the text colour.
    if (brush->patternMono && !monoTarget) {
        return pixel == WHITE ? ToTarget(state.bkColor, false) : ToTarget(state.textColor, false);
    }
    return monoTarget ? MonoOf(pixel) : pixel;
}

// ---- drawing ----

void DcImpl::PatBlt(const QRect& rect, DWORD rop) {
    QImage* target = TargetForDrawing();
    if (!target) return;
    // PATCOPY with a null brush draws nothing, while an operation that ignores the pattern, such
    // as DSTINVERT, still runs.
    if (UsesPattern(rop) && !HasPattern()) return;
    const bool mono = IsMonochrome();
    const QRegion area = Clip() & rect;
    for (const QRect& r : area) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            QRgb* line = Row(target, y);
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb d = ColorOf(*target, line[x]);
                // The source counts as 0; for the operations Blt passes on, its value makes no
                // difference.
                line[x] = Opaque(Ternary(rop, PatternAt(x, y, mono), 0, d));
            }
        }
    }
    Changed(area.boundingRect());
}

// Plain overwrite, without rop2 or brush. The extra region can only narrow the clip, never widen
// it.
void DcImpl::FillColor(const QRect& rect, COLORREF color, const QRegion* extra) {
    QImage* target = TargetForDrawing();
    if (!target) return;
    QRegion area = Clip() & rect;
    if (extra) area &= *extra;
    const QRgb pixel = Opaque(ToTarget(color, IsMonochrome()));
    for (const QRect& r : area) {
        for (int y = r.top(); y <= r.bottom(); ++y) std::fill_n(Row(target, y) + r.left(), r.width(), pixel);
    }
    Changed(area.boundingRect());
}

bool DcImpl::Blt(int x, int y, int width, int height, DcImpl* source, int xSrc, int ySrc, int srcWidth,
                 int srcHeight, DWORD rop) {
    // Such operations need no source context, so null is accepted for them; negative sizes are
    // normalised first.
    if (!UsesSource(rop)) {
        PatBlt(FromSigned(x, y, width, height), rop);
        return true;
    }
    if (!source) return false;
    const QImage* sourceImage = source->TargetForReading();
    if (!sourceImage || sourceImage->isNull()) return false;
    QImage* target = TargetForDrawing();
    // Copying to the screen counts as done although nothing is drawn; any other context without an
    // image is a failure.
    if (!target) return kind == Kind::Screen;
    if (UsesPattern(rop) && !HasPattern()) return true;

    // Normalised rectangles; opposite signs of the two sizes mirror.
    const QRect dest = FromSigned(x, y, width, height);
    const QRect src = FromSigned(xSrc, ySrc, srcWidth, srcHeight);
    if (dest.isEmpty() || src.isEmpty()) return true;
    // Two negative sizes cancel out, and only a difference in sign flips the picture.
    const bool mirrorX = (width < 0) != (srcWidth < 0);
    const bool mirrorY = (height < 0) != (srcHeight < 0);
    // A copy of the source part: the source may be the destination itself.
    const QRect available = src & sourceImage->rect();
    if (available.isEmpty()) return true;
    // Taken before any pixel is written, so overlapping scrolls do not read their own output.
    // Conversion to RGB32 also resolves colour tables.
    const QImage part = sourceImage->copy(available).convertToFormat(QImage::Format_RGB32);

    const bool srcMono = source->IsMonochrome();
    const bool dstMono = IsMonochrome();
    const QRgb srcBk = QRgbFromColorref(source->state.bkColor) & COLOR_BITS;
    const QRgb dstBk = ToTarget(state.bkColor, dstMono);
    const QRgb dstText = ToTarget(state.textColor, dstMono);
    const bool usesPattern = UsesPattern(rop);
    const bool usesDest = UsesDestination(rop);

    const QRegion area = Clip() & dest;
    for (const QRect& r : area) {
        for (int py = r.top(); py <= r.bottom(); ++py) {
            // Nearest-pixel scaling: with 4 source rows on 8 destination rows, offset 5 reads row
            // 5 * 4 / 8 = 2, or 4 - 1 - 2 = 1 when mirrored.
            int sy = (py - dest.top()) * src.height() / dest.height();
            if (mirrorY) sy = src.height() - 1 - sy;
            // Makes the row relative to the copied part. If src starts at -2 and the copy at 0,
            // rows 0 and 1 become -2 and -1 and are skipped, leaving those destination pixels
            // unchanged.
            sy += src.top() - available.top();
            if (sy < 0 || sy >= part.height()) continue;
            const QRgb* in = reinterpret_cast<const QRgb*>(part.constScanLine(sy));
            QRgb* line = Row(target, py);
            for (int px = r.left(); px <= r.right(); ++px) {
                int sx = (px - dest.left()) * src.width() / dest.width();
                if (mirrorX) sx = src.width() - 1 - sx;
                sx += src.left() - available.left();
                if (sx < 0 || sx >= part.width()) continue;
                QRgb s = in[sx] & COLOR_BITS;
                // From monochrome to colour, white takes the destination's background colour and
                // black its text colour.
                if (srcMono && !dstMono) s = s == WHITE ? dstBk : dstText;
                // From colour to monochrome, only pixels exactly equal to the source's background
                // colour become white; this is how a mask is made from a picture.
                if (!srcMono && dstMono) s = s == srcBk ? WHITE : 0;
                const QRgb p = usesPattern ? PatternAt(px, py, dstMono) : 0;
                const QRgb d = usesDest ? ColorOf(*target, line[px]) : 0;
                line[px] = Opaque(Ternary(rop, p, s, d));
            }
        }
    }
    Changed(area.boundingRect());
    return true;
}

void DcImpl::Invert(const QRegion& region, bool checkered) {
    QImage* target = TargetForDrawing();
    if (!target) return;
    const QRegion area = Clip() & region;
    for (const QRect& r : area) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            QRgb* line = Row(target, y);
            for (int x = r.left(); x <= r.right(); ++x) {
                // The pattern depends on absolute device coordinates, so a second call with the
                // same region hits the same pixels and restores them.
                if (checkered && (x + y) % 2 != 0) continue;
                line[x] = Opaque(~ColorOf(*target, line[x]));
            }
        }
    }
    Changed(area.boundingRect());
}

// One-pixel pens are walked here pixel by pixel; wider ones go through DrawShape as a two-point
// polyline. Equal end points draw nothing, since the end point is excluded.
void DcImpl::Line(const QPoint& from, const QPoint& to) {
    const GdiHandle* pen = state.pen.get();
    if (!pen || pen->style == PS_NULL || from == to) return;
    if (pen->width > 1) {
        DrawShape(Shape::Polyline, QRect(), {from, to});
        return;
    }
    QImage* target = TargetForDrawing();
    if (!target) return;
    const QRegion area = Clip();
    const QRgb color = ToTarget(pen->color, IsMonochrome());
    const std::vector<int>* runs = StyleRuns(pen->style);
    // Bresenham's walk from the first point, the last one left out.
    const int dx = std::abs(to.x() - from.x());
    // dy is kept negative so that one error term serves all directions. From (0, 0) to (3, 1), dx
    // = 3, dy = -1 and error starts at 2; the walk draws (0, 0), (1, 0) and (2, 1), then stops on
    // reaching (3, 1).
    const int dy = -std::abs(to.y() - from.y());
    const int stepX = from.x() < to.x() ? 1 : -1;
    const int stepY = from.y() < to.y() ? 1 : -1;
    int error = dx + dy;
    int x = from.x();
    int y = from.y();
    for (int step = 0; !(x == to.x() && y == to.y()); ++step) {
        // Clipped pixels still count as steps, so the dashes stay in place when part of the line
        // is hidden.
        if (StyleOn(runs, step) && area.contains(QPoint(x, y))) {
            QRgb* line = Row(target, y);
            line[x] = Opaque(Binary(state.rop2, color, ColorOf(*target, line[x])));
        }
        // Both tests need the error from before either update; a diagonal step passes both.
        const int twice = 2 * error;
        if (twice >= dy) error += dy, x += stepX;
        if (twice <= dx) error += dx, y += stepY;
    }
    Changed(QRect(from, to).normalized());
}

// Paints the shape into a temporary mask and lets ApplyRop2 combine it with the target. Each pixel
// is thus combined only once, even where an outline crosses itself or covers the fill, which
// matters for operations such as R2_XORPEN.
void DcImpl::DrawShape(Shape shape, const QRect& rect, const std::vector<QPoint>& points) {
    const GdiHandle* pen = state.pen.get();
    const bool hasPen = pen && pen->style != PS_NULL;
    const bool hasBrush = shape != Shape::Polyline && HasPattern();
    if ((!hasPen && !hasBrush) || !TargetForDrawing()) return;
    const int penWidth = hasPen ? pen->width : 1;

    // The shape's extent, its pen included.
    QRect extent = rect;
    if (shape == Shape::Polygon || shape == Shape::Polyline) {
        // For point lists the rect argument is ignored and the extent is gathered from the points.
        extent = QRect();
        for (const QPoint& p : points) extent |= QRect(p, QSize(1, 1));
    }
    extent.adjust(-penWidth, -penWidth, penWidth, penWidth);
    // Limits the mask to the visible part, so huge coordinates do not lead to a huge image.
    extent &= Clip().boundingRect();
    if (extent.isEmpty()) return;

    // A mask in two colours tells the brush's pixels from the pen's.
    QImage mask(extent.size(), QImage::Format_ARGB32);
    mask.fill(0);
    QPainter painter(&mask);
    // Smoothed edges would leave partly transparent marks, and ApplyRop2 treats any nonzero alpha
    // as painted.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Lets the shapes be drawn in device coordinates although the mask starts at the extent's
    // corner.
    painter.translate(-extent.topLeft());
    // The right and bottom edges are excluded, and a one-pixel Qt outline covers one pixel more
    // than its width: a rect 10 wide gives inner 9, whose outline covers 10 columns.
    const QRect inner(rect.left(), rect.top(), rect.width() - 1, rect.height() - 1);
    const QPolygon polygon(QList<QPoint>(points.begin(), points.end()));
    if (hasBrush) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(MASK_BRUSH));
        switch (shape) {
            case Shape::Rectangle:
                painter.fillRect(inner, QColor::fromRgba(MASK_BRUSH));
                break;
            case Shape::Ellipse:
                painter.drawEllipse(inner);
                break;
            case Shape::Polygon:
                // With the odd-even rule, areas enclosed twice, such as the middle of a
                // five-pointed star, stay unfilled.
                painter.drawPolygon(polygon, Qt::OddEvenFill);
                break;
            case Shape::Polyline:
                break;
        }
    }
    // Drawn after the fill, so the border pixels carry the pen's mark.
    if (hasPen) {
        QPen qpen(QColor::fromRgba(MASK_PEN));
        // Width 0 is Qt's cosmetic pen, which is one pixel wide.
        qpen.setWidth(penWidth == 1 ? 0 : penWidth);
        qpen.setStyle(penWidth == 1 ? QtPenStyle(pen->style) : Qt::SolidLine);
        qpen.setCapStyle(penWidth == 1 ? Qt::FlatCap : Qt::RoundCap);
        qpen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(qpen);
        painter.setBrush(Qt::NoBrush);
        QRect outline = inner;
        // A wide pen is centred on its outline, so the outline moves inwards by half the width, 2
        // pixels for a width of 5, to keep the stroke inside the frame.
        if (pen->style == PS_INSIDEFRAME && penWidth > 1)
            outline.adjust(penWidth / 2, penWidth / 2, -penWidth / 2, -penWidth / 2);
        switch (shape) {
            case Shape::Rectangle:
                painter.drawRect(outline);
                break;
            case Shape::Ellipse:
                painter.drawEllipse(outline);
                break;
            case Shape::Polygon:
                painter.drawPolygon(polygon);
                break;
            case Shape::Polyline:
                painter.drawPolyline(polygon);
                break;
        }
    }
    painter.end();
    ApplyRop2(mask, extent.topLeft());
}

// origin is the device position of the mask's top-left pixel. The rop2 mode applies to pen and
// brush pixels alike.
void DcImpl::ApplyRop2(const QImage& mask, const QPoint& origin) {
    QImage* target = TargetForDrawing();
    if (!target) return;
    const bool mono = IsMonochrome();
    const QRgb penColor = state.pen.get() ? ToTarget(state.pen->color, mono) : 0;
    const QRegion area = Clip() & QRect(origin, mask.size());
    for (const QRect& r : area) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const QRgb* marks = reinterpret_cast<const QRgb*>(mask.constScanLine(y - origin.y()));
            QRgb* line = Row(target, y);
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb mark = marks[x - origin.x()];
                if (qAlpha(mark) == 0) continue;
                // The brush is looked up at device coordinates, not mask coordinates, to keep its
                // tiles aligned with other fills.
                const QRgb p = qRed(mark) ? penColor : PatternAt(x, y, mono);
                line[x] = Opaque(Binary(state.rop2, p, ColorOf(*target, line[x])));
            }
        }
    }
    Changed(area.boundingRect());
}

// Ignores rop2 and returns the colour really stored, which on a monochrome bitmap is black or
// white.
COLORREF DcImpl::SetPixel(const QPoint& point, COLORREF color) {
    QImage* target = TargetForDrawing();
    if (!target || !Clip().contains(point)) return CLR_INVALID;
    const QRgb pixel = ToTarget(color, IsMonochrome());
    Row(target, point.y())[point.x()] = Opaque(pixel);
    Changed(QRect(point, QSize(1, 1)));
    return ColorrefFromQRgb(pixel);
}

COLORREF DcImpl::GetPixel(const QPoint& point) {
    const QImage* image = TargetForReading();
    // The clip limits reading as well: a point outside it gives CLR_INVALID even if the image has
    // a pixel there.
    if (!image || !Clip().contains(point)) return CLR_INVALID;
    const QRgb pixel = image->pixel(point);
    return ColorrefFromQRgb(Is32Bit(*image) ? ColorOf(*image, pixel) : pixel);
}

// origin is the top-left corner of the text cell, not the baseline. When dx is given it must hold
// one advance per character. The width is returned even when there is nothing to draw on.
int DcImpl::TextRun(const QPoint& origin, const QString& text, const int* dx, const QRegion* clip,
                    bool opaque, int underline) {
    const QFont font = Font();
    const QFontMetrics metrics(font);
    int width = 0;
    if (dx) {
        for (qsizetype i = 0; i < text.size(); ++i) width += dx[i];
    } else {
        width = metrics.horizontalAdvance(text);
    }
    const QRect cell(origin, QSize(width, metrics.height()));
    // The background comes first, or it would cover the glyphs.
    if (opaque) FillColor(cell, state.bkColor, clip);
    QImage* target = TargetForDrawing();
    if (!target || text.isEmpty()) return width;

    QRegion area = Clip();
    if (clip) area &= *clip;
    const int baseline = origin.y() + metrics.ascent();
    {
        // The inner block ends the painter before the code below writes to the same image.
        QPainter painter(target);
        painter.setClipRegion(area);
        painter.setFont(font);
        painter.setPen(QColor::fromRgb(QRgbFromColorref(state.textColor)));
        if (dx) {
            int x = origin.x();
            for (qsizetype i = 0; i < text.size(); ++i) {
                // Characters are drawn one by one so that each starts at the position given by dx
                // instead of the font's own advance.
                painter.drawText(x, baseline, QString(text[i]));
                x += dx[i];
            }
        } else {
            painter.drawText(origin.x(), baseline, text);
        }
    }
    // A negative or too large index means no underline. The line is one pixel high, just below the
    // baseline.
    if (underline >= 0 && underline < text.size()) {
        const int x = origin.x() + metrics.horizontalAdvance(text.left(underline));
        const QRegion under = area;
        FillColor(QRect(x, baseline + 1, metrics.horizontalAdvance(text[underline]), 1), state.textColor,
                  &under);
    }
    // Glyphs may reach a little past their cell (italics, overhangs).
    const int margin = metrics.height() / 2;
    const QRegion inked = area & cell.adjusted(-margin, 0, margin, 0);
    if (IsMonochrome()) {
        // Smoothed glyph edges become black or white.
        for (const QRect& r : inked) {
            for (int y = r.top(); y <= r.bottom(); ++y) {
                QRgb* line = Row(target, y);
                // Blt takes any monochrome pixel other than white as text colour, so greys must
                // not stay. Pixels already black or white keep their value.
                for (int x = r.left(); x <= r.right(); ++x) line[x] = Opaque(MonoOf(line[x]));
            }
        }
    }
    Changed(inked.boundingRect());
    return width;
}
