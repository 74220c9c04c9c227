/*
 * Carries out CDC calls on the DcImpl behind m_hDC, turning logical coordinates into device ones
 * on the way. Methods that need the DcImpl fetch it through ImplOf and give a failure value or do
 * nothing when there is none. Its state holds the selected objects, colours, origins, clipping and
 * current position, so SaveDC and RestoreDC can copy it as a whole. Its list of owners decides
 * which CDC object stands for a handle in FromHandle. The handle-level functions at the end mostly
 * go through FromHandle to the same methods.
 */
#include "platform/gdi/dc.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cstring>

#include "platform/gdi/client_dc.h"
#include "platform/internal/dc_impl.h"
#include "platform/internal/surface.h"
#include "platform/internal/text_layout.h"

namespace {

// The clipping region that lets everything through.
const QRect EVERYWHERE(-32768, -32768, 65536, 65536);
constexpr int DISPLAY_BITS_PER_PIXEL = 32;
// An inch is 25.4 mm, held as 254 tenths so that the sums stay in whole numbers; GetDeviceCaps
// divides the ten out again.
constexpr int MILLIMETRES_PER_INCH_TENTHS = 254;
constexpr int HALFTONE_SIZE = 8;

// CWnd::GetDC makes its device contexts here.
[[maybe_unused]] const bool g_clientDcFactory =
    (SetClientDcFactory(&CClientDC::ForWindow, &CClientDC::Release), true);

DcImpl* ImplOf(const CDC* dc) {
    return DcImpl::From(dc->m_hDC);
}

// A negative count means the text ends at its NUL. Latin-1 turns each byte into one character, so
// the string's length equals the byte count, and ExtTextOut can index its dx array by character.
QString Latin1(const char* text, int count) {
    if (!text) return QString();
    const qsizetype length = count < 0 ? static_cast<qsizetype>(std::strlen(text)) : count;
    return QString::fromLatin1(text, length);
}

// A region that one rectangle can describe is simple; an L shape needs at least two and is
// complex.
int RegionKind(const QRegion& region) {
    if (region.isEmpty()) return NULLREGION;
    return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Without a primary screen a size of 1024 x 768 is assumed, so the sizes in GetDeviceCaps do not
// become zero.
QSize ScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

// Selects a handle of a kind into its slot; returns the handle it replaces.
GdiHandle* Select(DcImpl::Held& slot, GdiHandle* handle) {
    GdiHandle* previous = slot.get();
    slot = DcImpl::Held(handle);
    return previous;
}

// The frame of a rectangle: width on the left and right, height at the top and bottom.
QRegion Frame(const QRect& rect, int width, int height) {
    // A 10 x 10 rectangle with width and height 1 loses its inner 8 x 8 and leaves a ring of 36
    // pixels. When the rectangle is too small to have an inside, the inner region is empty and the
    // whole rectangle remains.
    return QRegion(rect) - QRegion(rect.adjusted(width, height, -width, -height));
}

// Runs a pattern operation with another brush than the selected one.
void PatBltWith(DcImpl* dc, GdiHandle* brush, const QRegion& region, DWORD rop) {
    // DcImpl::PatBlt takes no brush argument, so the wanted brush is put into the state for the
    // call and the selected one is put back afterwards. The region is painted rectangle by
    // rectangle because a frame is not a single rectangle. A NULL brush paints nothing.
    if (!brush) return;
    DcImpl::Held previous = dc->state.brush;
    dc->state.brush = DcImpl::Held(brush);
    for (const QRect& r : region) dc->PatBlt(r, rop);
    dc->state.brush = previous;
}

// NULL both for no brush and for an object whose handle is not a brush, so callers need only one
// test.
GdiHandle* BrushOf(CBrush* brush) {
    return brush ? GdiHandle::From(brush->m_hObject, GdiHandle::Kind::Brush) : nullptr;
}

// Holds system colour indexes, not colours; DrawEdge looks them up with GetSysColor.
struct EdgeColors {
    int topLeft;
    int bottomRight;
};

// BF_MONO is tested first, then BF_FLAT, and BF_SOFT matters only when neither is set. A plain
// raised edge gives COLOR_3DLIGHT at the top left and COLOR_3DDKSHADOW at the bottom right.
// DrawEdge calls this only when an outer bit is set, so whatever is not raised is treated as
// sunken.
EdgeColors OuterEdge(UINT edge, UINT flags) {
    if (flags & BF_MONO) return {COLOR_WINDOWFRAME, COLOR_WINDOWFRAME};
    if (flags & BF_FLAT) return {COLOR_3DSHADOW, COLOR_3DSHADOW};
    const bool soft = (flags & BF_SOFT) != 0;
    if (edge & BDR_RAISEDOUTER) return {soft ? COLOR_3DHILIGHT : COLOR_3DLIGHT, COLOR_3DDKSHADOW};
    return {soft ? COLOR_3DDKSHADOW : COLOR_3DSHADOW, COLOR_3DHILIGHT};
}

// Same order of flags as OuterEdge, with the light and dark shades the other way round: a plain
// raised inner edge is COLOR_3DHILIGHT over COLOR_3DSHADOW, and BF_SOFT changes the top-left shade
// only.
EdgeColors InnerEdge(UINT edge, UINT flags) {
    if (flags & BF_MONO) return {COLOR_WINDOW, COLOR_WINDOW};
    if (flags & BF_FLAT) return {COLOR_3DFACE, COLOR_3DFACE};
    const bool soft = (flags & BF_SOFT) != 0;
    if (edge & BDR_RAISEDINNER) return {soft ? COLOR_3DLIGHT : COLOR_3DHILIGHT, COLOR_3DSHADOW};
    return {soft ? COLOR_3DSHADOW : COLOR_3DDKSHADOW, COLOR_3DLIGHT};
}

}  // namespace

// An object that still holds a device context destroys it, so call Detach first if the handle has
// to live on.
CDC::~CDC() {
    if (m_hDC) DeleteDC();
}

// The owner attached last wins. A handle without owners gets one temporary CDC, which the DcImpl
// keeps, so repeated calls return the same pointer. The temporary is not entered among the owners,
// so a later Attach takes precedence over it.
CDC* CDC::FromHandle(HDC dc) {
    DcImpl* impl = DcImpl::From(dc);
    if (!impl) return nullptr;
    if (!impl->owners.empty()) return impl->owners.back();
    if (!impl->temporary) {
        impl->temporary = std::make_unique<CDC>();
        impl->temporary->m_hDC = dc;
    }
    return impl->temporary.get();
}

// A CDC holds at most one device context, so this fails while it has one. The device context
// itself may have several owners.
BOOL CDC::Attach(HDC dc) {
    DcImpl* impl = DcImpl::From(dc);
    if (m_hDC || !impl) return FALSE;
    impl->owners.push_back(this);
    m_hDC = dc;
    return TRUE;
}

HDC CDC::Detach() {
    HDC dc = m_hDC;
    if (DcImpl* impl = ImplOf(this)) {
        auto& owners = impl->owners;
        // Taken out of the list so that FromHandle cannot return this object for a handle it has
        // given up. The device context is not destroyed; that is now up to the caller.
        owners.erase(std::remove(owners.begin(), owners.end(), this), owners.end());
    }
    m_hDC = nullptr;
    return dc;
}

// The argument is not used: the result is a memory device context whatever it is meant to match.
// Fails if this object already holds a device context, which would otherwise be lost.
BOOL CDC::CreateCompatibleDC(CDC*) {
    if (m_hDC) return FALSE;
    DcImpl* impl = DcImpl::CreateMemory();
    impl->owners.push_back(this);
    m_hDC = impl->Handle();
    return TRUE;
}

BOOL CDC::DeleteDC() {
    DcImpl* impl = ImplOf(this);
    // Cleared only after ImplOf has read it, and before Destroy, so this object does not keep a
    // handle to a destroyed device context and its destructor does not try again.
    m_hDC = nullptr;
    if (!impl) return FALSE;
    DcImpl::Destroy(impl);
    return TRUE;
}

// ---- drawing objects ----

CPen* CDC::SelectObject(CPen* pen) {
    DcImpl* impl = ImplOf(this);
    GdiHandle* handle = pen ? GdiHandle::From(pen->m_hObject, GdiHandle::Kind::Pen) : nullptr;
    if (!impl || !handle) return nullptr;
    // The object for the old pen is looked up while the slot still holds that pen; Select then
    // replaces it. The overloads for brushes, fonts and bitmaps keep the same order.
    CPen* previous = CPen::FromHandle(static_cast<HPEN>(impl->state.pen->Handle()));
    Select(impl->state.pen, handle);
    return previous;
}

CBrush* CDC::SelectObject(CBrush* brush) {
    DcImpl* impl = ImplOf(this);
    GdiHandle* handle = BrushOf(brush);
    if (!impl || !handle) return nullptr;
    CBrush* previous = CBrush::FromHandle(static_cast<HBRUSH>(impl->state.brush->Handle()));
    Select(impl->state.brush, handle);
    return previous;
}

CFont* CDC::SelectObject(CFont* font) {
    DcImpl* impl = ImplOf(this);
    GdiHandle* handle = font ? GdiHandle::From(font->m_hObject, GdiHandle::Kind::Font) : nullptr;
    if (!impl || !handle) return nullptr;
    CFont* previous = CFont::FromHandle(static_cast<HFONT>(impl->state.font->Handle()));
    Select(impl->state.font, handle);
    return previous;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    DcImpl* impl = ImplOf(this);
    GdiHandle* handle = bitmap ? GdiHandle::From(bitmap->m_hObject, GdiHandle::Kind::Bitmap) : nullptr;
    // Only a memory device context accepts a bitmap; the others keep what they draw on.
    if (!impl || !handle || impl->kind != DcImpl::Kind::Memory) return nullptr;
    CBitmap* previous = CBitmap::FromHandle(static_cast<HBITMAP>(impl->state.bitmap->Handle()));
    Select(impl->state.bitmap, handle);
    return previous;
}

CGdiObject* CDC::SelectObject(CGdiObject* object) {
    if (!object) return nullptr;
    return CGdiObject::FromHandle(SelectObject(object->m_hObject));
}

HGDIOBJ CDC::SelectObject(HGDIOBJ object) {
    DcImpl* impl = ImplOf(this);
    GdiHandle* handle = GdiHandle::From(object);
    if (!impl || !handle) return nullptr;
    GdiHandle* previous = nullptr;
    // The first pass over the kind only reads the old handle, and the second replaces it. A
    // refused bitmap therefore returns before the state has changed.
    switch (handle->kind) {
        case GdiHandle::Kind::Pen:
            previous = impl->state.pen.get();
            break;
        case GdiHandle::Kind::Brush:
            previous = impl->state.brush.get();
            break;
        case GdiHandle::Kind::Font:
            previous = impl->state.font.get();
            break;
        case GdiHandle::Kind::Bitmap:
            if (impl->kind != DcImpl::Kind::Memory) return nullptr;
            previous = impl->state.bitmap.get();
            break;
        case GdiHandle::Kind::Palette:
            previous = impl->state.palette.get();
            break;
    }
    // The previous handle stays alive while its temporary object is made.
    CGdiObject::FromHandle(previous ? previous->Handle() : nullptr);
    // Taken before the slot is overwritten, because the return value must still name the old
    // object after that.
    HGDIOBJ previousHandle = previous ? previous->Handle() : nullptr;
    switch (handle->kind) {
        case GdiHandle::Kind::Pen:
            Select(impl->state.pen, handle);
            break;
        case GdiHandle::Kind::Brush:
            Select(impl->state.brush, handle);
            break;
        case GdiHandle::Kind::Font:
            Select(impl->state.font, handle);
            break;
        case GdiHandle::Kind::Bitmap:
            Select(impl->state.bitmap, handle);
            break;
        case GdiHandle::Kind::Palette:
            Select(impl->state.palette, handle);
            break;
    }
    return previousHandle;
}

CGdiObject* CDC::SelectStockObject(int index) {
    // Stock palettes are refused here, although SelectObject with a handle accepts a palette.
    GdiHandle* handle = GdiHandle::Stock(index);
    if (!handle || handle->kind == GdiHandle::Kind::Palette) return nullptr;
    return CGdiObject::FromHandle(SelectObject(handle->Handle()));
}

CPen* CDC::GetCurrentPen() const {
    DcImpl* impl = ImplOf(this);
    return impl ? CPen::FromHandle(static_cast<HPEN>(impl->state.pen->Handle())) : nullptr;
}

CBrush* CDC::GetCurrentBrush() const {
    DcImpl* impl = ImplOf(this);
    return impl ? CBrush::FromHandle(static_cast<HBRUSH>(impl->state.brush->Handle())) : nullptr;
}

CFont* CDC::GetCurrentFont() const {
    DcImpl* impl = ImplOf(this);
    return impl ? CFont::FromHandle(static_cast<HFONT>(impl->state.font->Handle())) : nullptr;
}

CBitmap* CDC::GetCurrentBitmap() const {
    DcImpl* impl = ImplOf(this);
    // The bitmap slot may be empty, so it is tested; the other getters take their slots as filled.
    if (!impl || !impl->state.bitmap.get()) return nullptr;
    return CBitmap::FromHandle(static_cast<HBITMAP>(impl->state.bitmap->Handle()));
}

CPalette* CDC::GetCurrentPalette() const {
    DcImpl* impl = ImplOf(this);
    return impl ? CPalette::FromHandle(static_cast<HPALETTE>(impl->state.palette->Handle())) : nullptr;
}

// The flag is ignored. The old palette is fetched through GetCurrentPalette before the slot is
// replaced.
CPalette* CDC::SelectPalette(CPalette* palette, BOOL) {
    DcImpl* impl = ImplOf(this);
    GdiHandle* handle = palette ? GdiHandle::From(palette->m_hObject, GdiHandle::Kind::Palette) : nullptr;
    if (!impl || !handle) return nullptr;
    CPalette* previous = GetCurrentPalette();
    Select(impl->state.palette, handle);
    return previous;
}

// Maps no colours: it only reports how many entries the selected palette has.
UINT CDC::RealizePalette() {
    DcImpl* impl = ImplOf(this);
    return impl ? static_cast<UINT>(impl->state.palette->entries.size()) : 0;
}

// ---- attributes ----

COLORREF CDC::SetTextColor(COLORREF color) {
    DcImpl* impl = ImplOf(this);
    if (!impl) return CLR_INVALID;
    // The top byte is masked off, so a colour returned later as the previous one cannot be
    // mistaken for CLR_INVALID, which has all bits set.
    return std::exchange(impl->state.textColor, color & 0xFFFFFF);
}

COLORREF CDC::GetTextColor() const {
    DcImpl* impl = ImplOf(this);
    return impl ? impl->state.textColor : CLR_INVALID;
}

// Opaque text and ETO_OPAQUE boxes use this colour. FillSolidRect changes it too, so code that
// fills between setting it and writing text must set it again.
COLORREF CDC::SetBkColor(COLORREF color) {
    DcImpl* impl = ImplOf(this);
    if (!impl) return CLR_INVALID;
    return std::exchange(impl->state.bkColor, color & 0xFFFFFF);
}

COLORREF CDC::GetBkColor() const {
    DcImpl* impl = ImplOf(this);
    return impl ? impl->state.bkColor : CLR_INVALID;
}

int CDC::SetBkMode(int mode) {
    DcImpl* impl = ImplOf(this);
    // An unknown mode is refused and the old one stays in force; 0 is neither of the two modes, so
    // it can stand for failure.
    if (!impl || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    return std::exchange(impl->state.bkMode, mode);
}

int CDC::GetBkMode() const {
    DcImpl* impl = ImplOf(this);
    return impl ? impl->state.bkMode : 0;
}

int CDC::SetROP2(int mode) {
    DcImpl* impl = ImplOf(this);
    // The modes run without gaps from R2_BLACK to R2_WHITE, so a range check is enough.
    if (!impl || mode < R2_BLACK || mode > R2_WHITE) return 0;
    return std::exchange(impl->state.rop2, mode);
}

UINT CDC::SetTextAlign(UINT flags) {
    DcImpl* impl = ImplOf(this);
    if (!impl) return 0;
    return std::exchange(impl->state.textAlign, flags);
}

// Needs no device context: the answers come from constants and from the primary screen's size at
// the time of the call.
int CDC::GetDeviceCaps(int index) const {
    const QSize screen = ScreenSize();
    switch (index) {
        case TECHNOLOGY:
            return DT_RASDISPLAY;
        case HORZSIZE:
            // Multiplies before dividing so that the whole-number division loses less than a
            // millimetre. With a LOGICAL_DPI of 96, a width of 1024 gives 1024 * 254 / 960 = 270.
            return screen.width() * MILLIMETRES_PER_INCH_TENTHS / (LOGICAL_DPI * 10);
        case VERTSIZE:
            return screen.height() * MILLIMETRES_PER_INCH_TENTHS / (LOGICAL_DPI * 10);
        case HORZRES:
            return screen.width();
        case VERTRES:
            return screen.height();
        case BITSPIXEL:
            return DISPLAY_BITS_PER_PIXEL;
        case PLANES:
            return 1;
        case NUMCOLORS:
            // The conventional answer for a display with more than 8 bits a pixel. It fits the 0
            // for SIZEPALETTE and the lack of a palette bit in RASTERCAPS.
            return -1;
        case RASTERCAPS:
            return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_STRETCHBLT;
        case LOGPIXELSX:
        case LOGPIXELSY:
            return LOGICAL_DPI;
        case SIZEPALETTE:
            return 0;
        default:
            return 0;
    }
}

// ---- coordinates and clipping ----

CPoint CDC::SetViewportOrg(int x, int y) {
    DcImpl* impl = ImplOf(this);
    if (!impl) return CPoint();
    const QPoint previous = std::exchange(impl->state.viewportOrg, QPoint(x, y));
    return CPoint(previous.x(), previous.y());
}

// Built from the getter and the setter, so without a device context it changes nothing and returns
// (0, 0).
CPoint CDC::OffsetViewportOrg(int dx, int dy) {
    const CPoint previous = GetViewportOrg();
    SetViewportOrg(previous.x + dx, previous.y + dy);
    return previous;
}

CPoint CDC::GetViewportOrg() const {
    DcImpl* impl = ImplOf(this);
    return impl ? CPoint(impl->state.viewportOrg.x(), impl->state.viewportOrg.y()) : CPoint();
}

CPoint CDC::SetWindowOrg(int x, int y) {
    DcImpl* impl = ImplOf(this);
    if (!impl) return CPoint();
    const QPoint previous = std::exchange(impl->state.windowOrg, QPoint(x, y));
    return CPoint(previous.x(), previous.y());
}

CPoint CDC::GetWindowOrg() const {
    DcImpl* impl = ImplOf(this);
    return impl ? CPoint(impl->state.windowOrg.x(), impl->state.windowOrg.y()) : CPoint();
}

// Converts the points in place; a count of 0 or less leaves them alone.
void CDC::LPtoDP(POINT* points, int count) const {
    DcImpl* impl = ImplOf(this);
    if (!impl || !points) return;
    for (int i = 0; i < count; ++i) {
        const QPoint device = impl->ToDevice(QPoint(points[i].x, points[i].y));
        points[i].x = device.x();
        points[i].y = device.y();
    }
}

void CDC::LPtoDP(RECT* rect) const {
    // Reads the RECT's four LONGs as two points, (left, top) and (right, bottom), so it depends on
    // that member order. A NULL rectangle is caught by the other overload.
    LPtoDP(reinterpret_cast<POINT*>(rect), 2);
}

void CDC::DPtoLP(POINT* points, int count) const {
    DcImpl* impl = ImplOf(this);
    if (!impl || !points) return;
    for (int i = 0; i < count; ++i) {
        const QPoint logical = impl->ToLogical(QPoint(points[i].x, points[i].y));
        points[i].x = logical.x();
        points[i].y = logical.y();
    }
}

void CDC::DPtoLP(RECT* rect) const {
    DPtoLP(reinterpret_cast<POINT*>(rect), 2);
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom) {
    DcImpl* impl = ImplOf(this);
    if (!impl) return REGION_ERROR;
    DcImpl::State& state = impl->state;
    // A context that is not yet clipped starts from EVERYWHERE. Clipping x to 0-100 and then to
    // 50-150 leaves 50-100. The region is kept in device coordinates, so moving an origin later
    // does not move it.
    state.clip =
        (state.clipped ? state.clip : QRegion(EVERYWHERE)) & impl->ToDevice(RECT{left, top, right, bottom});
    state.clipped = true;
    // The kind is taken from Clip(), the region that GetClipBox and PtVisible also use, not from
    // state.clip alone.
    return RegionKind(impl->Clip());
}

int CDC::IntersectClipRect(const RECT* rect) {
    return rect ? IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom) : REGION_ERROR;
}

int CDC::ExcludeClipRect(int left, int top, int right, int bottom) {
    DcImpl* impl = ImplOf(this);
    if (!impl) return REGION_ERROR;
    DcImpl::State& state = impl->state;
    // An unclipped context may hold an empty region, and subtracting from that would leave nowhere
    // to draw; EVERYWHERE stands in for it.
    state.clip =
        (state.clipped ? state.clip : QRegion(EVERYWHERE)) - impl->ToDevice(RECT{left, top, right, bottom});
    state.clipped = true;
    return RegionKind(impl->Clip());
}

int CDC::ExcludeClipRect(const RECT* rect) {
    return rect ? ExcludeClipRect(rect->left, rect->top, rect->right, rect->bottom) : REGION_ERROR;
}

int CDC::SelectClipRgn(std::nullptr_t) {
    DcImpl* impl = ImplOf(this);
    if (!impl) return REGION_ERROR;
    // The flag is what lifts the clipping: an empty region with clipped still set would let
    // nothing through.
    impl->state.clipped = false;
    impl->state.clip = QRegion();
    return RegionKind(impl->Clip());
}

int CDC::GetClipBox(RECT* rect) const {
    DcImpl* impl = ImplOf(this);
    if (!impl || !rect) return REGION_ERROR;
    const QRegion clip = impl->Clip();
    const QRect box = clip.boundingRect();
    // Only the corner is converted, and the size is added to it. QRect's own right() is one less
    // than a RECT's right: a box starting at 0 and 100 wide must give right = 100, not 99.
    const QPoint topLeft = impl->ToLogical(box.topLeft());
    *rect = RECT{topLeft.x(), topLeft.y(), topLeft.x() + box.width(), topLeft.y() + box.height()};
    return RegionKind(clip);
}

BOOL CDC::PtVisible(int x, int y) const {
    DcImpl* impl = ImplOf(this);
    return impl && impl->Clip().contains(impl->ToDevice(QPoint(x, y)));
}

// Levels count from 1, so the number returned is the new depth of the stack, and 0 is free to mean
// failure.
int CDC::SaveDC() {
    DcImpl* impl = ImplOf(this);
    if (!impl) return 0;
    impl->saved.push_back(impl->state);
    return static_cast<int>(impl->saved.size());
}

BOOL CDC::RestoreDC(int savedDC) {
    DcImpl* impl = ImplOf(this);
    if (!impl || savedDC == 0) return FALSE;
    const int depth = static_cast<int>(impl->saved.size());
    // A negative number counts back from the newest level: with three saved, -1 gives 3 + 1 - 1 =
    // 3, while 1 names the oldest.
    const int level = savedDC > 0 ? savedDC : depth + 1 + savedDC;
    if (level < 1 || level > depth) return FALSE;
    // Copied before the resize discards the entry. The level restored and all those above it are
    // dropped, so restoring level 1 of 3 empties the stack.
    impl->state = impl->saved[static_cast<size_t>(level - 1)];
    impl->saved.resize(static_cast<size_t>(level - 1));
    return TRUE;
}

// ---- text ----

BOOL CDC::TextOut(int x, int y, const char* text, int count) {
    return ExtTextOut(x, y, 0, nullptr, text, count, nullptr);
}

BOOL CDC::TextOut(int x, int y, const std::string& text) {
    return TextOut(x, y, text.c_str(), static_cast<int>(text.size()));
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, const RECT* rect, const char* text, int count,
                     const int* dx) {
    DcImpl* impl = ImplOf(this);
    if (!impl) return FALSE;
    DcImpl::State& state = impl->state;
    const QString string = Latin1(text, count);
    const QFontMetrics metrics(impl->Font());
    int width = 0;
    if (dx) {
        // dx needs an entry for each character: {10, 12} for two characters gives a width of 22.
        for (qsizetype i = 0; i < string.size(); ++i) width += dx[i];
    } else {
        width = metrics.horizontalAdvance(string);
    }

    // The reference point and the alignment place the text's cell.
    const bool updateCp = (state.textAlign & TA_UPDATECP) != 0;
    // With TA_UPDATECP the x and y arguments are ignored and the text starts from the current
    // position.
    QPoint point = updateCp ? state.currentPosition : QPoint(x, y);
    // TA_CENTER includes the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM, so each serves as
    // the mask for its direction. The results must be compared with ==, since testing the TA_RIGHT
    // bit alone would also match centred text.
    const UINT horizontal = state.textAlign & TA_CENTER;
    const UINT vertical = state.textAlign & TA_BASELINE;
    int left = point.x();
    if (horizontal == TA_CENTER)
        left -= width / 2;
    else if (horizontal == TA_RIGHT)
        left -= width;
    // TextRun is given the top left corner of the text. With an ascent of 12, a baseline at y =
    // 100 puts the top at 88.
    int top = point.y();
    if (vertical == TA_BASELINE)
        top -= metrics.ascent();
    else if (vertical == TA_BOTTOM)
        top -= metrics.height();

    QRegion clip;
    if (rect) {
        const QRect box = impl->ToDevice(*rect);
        // Filled before the text so that it lies underneath, and done whatever the background mode
        // is.
        if (options & ETO_OPAQUE) impl->FillColor(box, state.bkColor);
        clip = QRegion(box);
    }
    // A rectangle alone does not clip; ETO_CLIPPED must be given as well.
    const bool clipped = rect && (options & ETO_CLIPPED);
    impl->TextRun(impl->ToDevice(QPoint(left, top)), string, dx, clipped ? &clip : nullptr,
                  state.bkMode == OPAQUE);
    // Moves the position to where the next text should join. From x = 100 and a width of 30,
    // left-aligned text moves it to 130 and right-aligned text to 70; centred text leaves it at
    // 100. The vertical position does not change.
    if (updateCp) {
        if (horizontal == TA_RIGHT)
            point.rx() -= width;
        else if (horizontal != TA_CENTER)
            point.rx() += width;
        state.currentPosition = point;
    }
    return TRUE;
}

int CDC::DrawText(const char* text, int count, RECT* rect, UINT format) {
    DcImpl* impl = ImplOf(this);
    if (!impl || !rect || !text) return 0;
    const QFontMetrics metrics(impl->Font());
    // Negative leading is taken as 0, so DT_EXTERNALLEADING never brings lines closer together.
    const int lineHeight =
        metrics.height() + ((format & DT_EXTERNALLEADING) ? std::max(0, metrics.leading()) : 0);
    const int boxWidth = rect->right - rect->left;
    const std::vector<TextLine> lines = TextLayout::Lay(Latin1(text, count), format, boxWidth, metrics);
    const int totalHeight = static_cast<int>(lines.size()) * lineHeight;
    int widest = 0;
    for (const TextLine& line : lines) widest = std::max(widest, line.width);

    // Measures only: moves the right and bottom edges to fit the widest line and all the lines,
    // and returns before anything is drawn.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + widest;
        rect->bottom = rect->top + totalHeight;
        return totalHeight;
    }
    const bool singleLine = (format & DT_SINGLELINE) != 0;
    int offset = 0;
    // Vertical alignment applies to DT_SINGLELINE only. A 16-pixel line in a box 40 high starts 12
    // down; in a box 10 high the offset is -3, so the line sticks out equally at both ends.
    if (singleLine && (format & DT_VCENTER))
        offset = (rect->bottom - rect->top - lineHeight) / 2;
    else if (singleLine && (format & DT_BOTTOM))
        offset = rect->bottom - rect->top - lineHeight;
    const QRegion clip(impl->ToDevice(*rect));
    const bool opaque = impl->state.bkMode == OPAQUE;
    int y = rect->top + offset;
    for (const TextLine& line : lines) {
        int x = rect->left;
        // DT_CENTER is tested first and wins if both flags are set. Each line is placed by its own
        // width, so the lines of a paragraph may start at different x.
        if (format & DT_CENTER)
            x += (boxWidth - line.width) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - line.width;
        impl->TextRun(impl->ToDevice(QPoint(x, y)), line.text, nullptr,
                      (format & DT_NOCLIP) ? nullptr : &clip, opaque, line.underline);
        y += lineHeight;
    }
    // For centred or bottom-aligned text the height runs from the top of the rectangle to the
    // bottom of the line: 12 + 16 = 28 in the example of the 40-high box.
    if (singleLine && (format & (DT_VCENTER | DT_BOTTOM))) return offset + lineHeight;
    return totalHeight;
}

int CDC::DrawText(const std::string& text, RECT* rect, UINT format) {
    return DrawText(text.c_str(), static_cast<int>(text.size()), rect, format);
}

// Uses the same font and advance as ExtTextOut without dx, so the width matches what that call
// will use. The height is that of one line, even for empty text.
CSize CDC::GetTextExtent(const char* text, int count) const {
    DcImpl* impl = ImplOf(this);
    if (!impl) return CSize();
    const QFontMetrics metrics(impl->Font());
    return CSize(metrics.horizontalAdvance(Latin1(text, count)), metrics.height());
}

CSize CDC::GetTextExtent(const std::string& text) const {
    return GetTextExtent(text.c_str(), static_cast<int>(text.size()));
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* metrics) const {
    DcImpl* impl = ImplOf(this);
    if (!impl || !metrics) return FALSE;
    const QFont font = impl->Font();
    const QFontMetrics fm(font);
    // Sizes come from the font in use, but weight, style, pitch and character set are reported as
    // they were asked for in the LOGFONT.
    const LOGFONT& logFont = impl->state.font->logFont;
    *metrics = TEXTMETRIC();
    metrics->tmHeight = fm.height();
    metrics->tmAscent = fm.ascent();
    metrics->tmDescent = fm.descent();
    // The part of the line height beyond the font's pixel size: a height of 16 with a 13-pixel
    // font gives 3.
    metrics->tmInternalLeading = std::max(0, fm.height() - font.pixelSize());
    metrics->tmExternalLeading = std::max(0, fm.leading());
    metrics->tmAveCharWidth = fm.averageCharWidth();
    metrics->tmMaxCharWidth = fm.maxWidth();
    metrics->tmWeight = logFont.lfWeight == FW_DONTCARE ? FW_NORMAL : logFont.lfWeight;
    metrics->tmItalic = logFont.lfItalic;
    metrics->tmUnderlined = logFont.lfUnderline;
    metrics->tmStruckOut = logFont.lfStrikeOut;
    metrics->tmPitchAndFamily = logFont.lfPitchAndFamily;
    metrics->tmCharSet = logFont.lfCharSet;
    return TRUE;
}

int CDC::GetTextFace(int count, char* face) const {
    DcImpl* impl = ImplOf(this);
    if (!impl || !face || count <= 0) return 0;
    const char* name = impl->state.font->logFont.lfFaceName;
    // count includes the terminating NUL: for "Arial" and a count of 4, "Ari" is copied and 3
    // returned. Counts of 0 or less are turned away above, because count - 1 would wrap to a huge
    // size_t.
    const size_t length = std::min(std::strlen(name), static_cast<size_t>(count - 1));
    std::memcpy(face, name, length);
    face[length] = '\0';
    return static_cast<int>(length);
}

// ---- filling and frames ----

void CDC::FillRect(const RECT* rect, CBrush* brush) {
    DcImpl* impl = ImplOf(this);
    if (!impl || !rect) return;
    // Paints with the given brush and leaves the selected one as it was; without a usable brush
    // nothing is painted.
    PatBltWith(impl, BrushOf(brush), QRegion(impl->ToDevice(*rect)), PATCOPY);
}

void CDC::FillSolidRect(const RECT* rect, COLORREF color) {
    if (rect) FillSolidRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, color);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
    DcImpl* impl = ImplOf(this);
    if (!impl) return;
    // The fill leaves the background colour changed, which callers can see in later opaque text.
    SetBkColor(color);
    const QPoint corner = impl->ToDevice(QPoint(x, y));
    // FromSigned takes the sizes as signed numbers; Draw3dRect relies on this when it passes a
    // width or height of -1.
    impl->FillColor(DcImpl::FromSigned(corner.x(), corner.y(), cx, cy), color);
}

void CDC::FrameRect(const RECT* rect, CBrush* brush) {
    DcImpl* impl = ImplOf(this);
    if (!impl || !rect) return;
    // The frame is one pixel thick, lies inside the rectangle and is painted with the brush; the
    // selected pen plays no part.
    PatBltWith(impl, BrushOf(brush), Frame(impl->ToDevice(*rect), 1, 1), PATCOPY);
}

void CDC::InvertRect(const RECT* rect) {
    DcImpl* impl = ImplOf(this);
    if (impl && rect) impl->Invert(QRegion(impl->ToDevice(*rect)), false);
}

void CDC::Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight) {
    if (rect) {
        Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft,
                   bottomRight);
    }
}

// The top and left lines stop one pixel short, which leaves the top-right and bottom-left corners
// to bottomRight. For a 10 x 10 box at 0 they cover 0-8, and the other two lines run the full 10.
// Those start at the far edge with a size of -1, to lie just inside it. The background colour ends
// up as bottomRight, through FillSolidRect.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    FillSolidRect(x + cx, y, -1, cy, bottomRight);
    FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

BOOL CDC::DrawEdge(RECT* rect, UINT edge, UINT flags) {
    DcImpl* impl = ImplOf(this);
    if (!impl || !rect) return FALSE;
    CRect r(*rect);
    // Outer border first: the inner one is drawn in what the outer one leaves of r.
    const bool borders[] = {(edge & BDR_OUTER) != 0, (edge & BDR_INNER) != 0};
    for (int border = 0; border < 2; ++border) {
        if (!borders[border]) continue;
        const EdgeColors colors = border == 0 ? OuterEdge(edge, flags) : InnerEdge(edge, flags);
        const COLORREF topLeft = GetSysColor(colors.topLeft);
        const COLORREF bottomRight = GetSysColor(colors.bottomRight);
        // Top and left first: the bottom-right colour owns the top-right and bottom-left corners.
        if (flags & BF_TOP) impl->FillColor(impl->ToDevice(RECT{r.left, r.top, r.right, r.top + 1}), topLeft);
        if (flags & BF_LEFT)
            impl->FillColor(impl->ToDevice(RECT{r.left, r.top, r.left + 1, r.bottom}), topLeft);
        if (flags & BF_RIGHT) {
            impl->FillColor(impl->ToDevice(RECT{r.right - 1, r.top, r.right, r.bottom}), bottomRight);
        }
        if (flags & BF_BOTTOM) {
            impl->FillColor(impl->ToDevice(RECT{r.left, r.bottom - 1, r.right, r.bottom}), bottomRight);
        }
        // Only the sides that were drawn move inwards. With both borders on all four sides, a
        // rectangle of 0-20 becomes 1-19 for the inner border and 2-18 for the middle.
        if (flags & BF_LEFT) ++r.left;
        if (flags & BF_TOP) ++r.top;
        if (flags & BF_RIGHT) --r.right;
        if (flags & BF_BOTTOM) --r.bottom;
    }
    if ((flags & BF_MIDDLE) && !r.IsRectEmpty()) {
        impl->FillColor(impl->ToDevice(r), GetSysColor((flags & BF_MONO) ? COLOR_WINDOW : COLOR_3DFACE));
    }
    // The caller's rectangle changes only on request; until here the work is done on the copy.
    if (flags & BF_ADJUST) *rect = r;
    return TRUE;
}

void CDC::DrawFocusRect(const RECT* rect) {
    DcImpl* impl = ImplOf(this);
    if (impl && rect) impl->Invert(Frame(impl->ToDevice(*rect), 1, 1), true);
}

void CDC::DrawDragRect(const RECT* rect, SIZE size, const RECT* lastRect, SIZE lastSize, CBrush* brush,
                       CBrush* lastBrush) {
    DcImpl* impl = ImplOf(this);
    if (!impl) return;
    GdiHandle* newBrush = BrushOf(brush ? brush : GetHalftoneBrush());
    // Without a brush for the old frame, the new one is assumed to have drawn it.
    GdiHandle* oldBrush = lastBrush ? BrushOf(lastBrush) : newBrush;
    // PATINVERT combines by exclusive or, so drawing the old frame a second time removes it. This
    // works only if rectangle, thickness and brush are the same as when it was drawn. Pass no
    // lastRect on the first call, and no rect on the last one to erase without drawing.
    if (lastRect)
        PatBltWith(impl, oldBrush, Frame(impl->ToDevice(*lastRect), lastSize.cx, lastSize.cy), PATINVERT);
    if (rect) PatBltWith(impl, newBrush, Frame(impl->ToDevice(*rect), size.cx, size.cy), PATINVERT);
}

CBrush* CDC::GetHalftoneBrush() {
    // Made on first use, then shared by all callers and kept, so they must not delete it.
    static CBrush* brush = nullptr;
    if (!brush) {
        // Rows of alternating pixels, each row two bytes.
        WORD rows[HALFTONE_SIZE];
        // 0x5555 is the bits 01010101 in both bytes and 0xAAAA is 10101010, so neighbouring rows
        // are shifted by a pixel and form a checkerboard. Eight pixels use only the first byte;
        // the second fills the row up to two bytes. As both are equal, the machine's byte order
        // does not matter.
        for (int y = 0; y < HALFTONE_SIZE; ++y) rows[y] = static_cast<WORD>(y % 2 == 0 ? 0x5555 : 0xAAAA);
        CBitmap pattern;
        pattern.CreateBitmap(HALFTONE_SIZE, HALFTONE_SIZE, 1, 1, rows);
        brush = new CBrush;
        // The brush takes its own copy of the picture, so the local bitmap can go at the end of
        // this block.
        brush->CreatePatternBrush(&pattern);
    }
    return brush;
}

// ---- shapes and lines ----

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
    DcImpl* impl = ImplOf(this);
    if (!impl) return FALSE;
    // A rectangle is given by its box alone, so the list of points stays empty; Polygon does the
    // reverse.
    impl->DrawShape(DcImpl::Shape::Rectangle, impl->ToDevice(RECT{left, top, right, bottom}), {});
    return TRUE;
}

BOOL CDC::Rectangle(const RECT* rect) {
    return rect ? Rectangle(rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom) {
    DcImpl* impl = ImplOf(this);
    if (!impl) return FALSE;
    impl->DrawShape(DcImpl::Shape::Ellipse, impl->ToDevice(RECT{left, top, right, bottom}), {});
    return TRUE;
}

BOOL CDC::Ellipse(const RECT* rect) {
    return rect ? Ellipse(rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

CPoint CDC::MoveTo(int x, int y) {
    DcImpl* impl = ImplOf(this);
    if (!impl) return CPoint();
    // Kept in logical coordinates and converted only when a line is drawn, so changing an origin
    // between MoveTo and LineTo moves the starting point too.
    const QPoint previous = std::exchange(impl->state.currentPosition, QPoint(x, y));
    return CPoint(previous.x(), previous.y());
}

BOOL CDC::LineTo(int x, int y) {
    DcImpl* impl = ImplOf(this);
    if (!impl) return FALSE;
    impl->Line(impl->ToDevice(impl->state.currentPosition), impl->ToDevice(QPoint(x, y)));
    // Set after the line has used the old position, so that successive calls draw a connected
    // path.
    impl->state.currentPosition = QPoint(x, y);
    return TRUE;
}

CPoint CDC::GetCurrentPosition() const {
    DcImpl* impl = ImplOf(this);
    return impl ? CPoint(impl->state.currentPosition.x(), impl->state.currentPosition.y()) : CPoint();
}

BOOL CDC::Polyline(const POINT* points, int count) {
    DcImpl* impl = ImplOf(this);
    if (!impl || !points || count < 2) return FALSE;
    std::vector<QPoint> device;
    for (int i = 0; i < count; ++i) device.push_back(impl->ToDevice(QPoint(points[i].x, points[i].y)));
    // A wider pen gets all the points as one shape. A pen of width 1 or less is drawn segment by
    // segment with Line, as LineTo does: three points make two calls. The current position is
    // neither used nor changed.
    if (impl->state.pen->width > 1) {
        impl->DrawShape(DcImpl::Shape::Polyline, QRect(), device);
    } else {
        for (int i = 1; i < count; ++i)
            impl->Line(device[static_cast<size_t>(i - 1)], device[static_cast<size_t>(i)]);
    }
    return TRUE;
}

BOOL CDC::Polygon(const POINT* points, int count) {
    DcImpl* impl = ImplOf(this);
    if (!impl || !points || count < 2) return FALSE;
    std::vector<QPoint> device;
    for (int i = 0; i < count; ++i) device.push_back(impl->ToDevice(QPoint(points[i].x, points[i].y)));
    // Goes to DrawShape as a whole whatever the pen's width, unlike Polyline.
    impl->DrawShape(DcImpl::Shape::Polygon, QRect(), device);
    return TRUE;
}

// ---- pixels and copies ----

COLORREF CDC::SetPixel(int x, int y, COLORREF color) {
    DcImpl* impl = ImplOf(this);
    return impl ? impl->SetPixel(impl->ToDevice(QPoint(x, y)), color) : CLR_INVALID;
}

BOOL CDC::SetPixelV(int x, int y, COLORREF color) {
    return SetPixel(x, y, color) != CLR_INVALID;
}

COLORREF CDC::GetPixel(int x, int y) const {
    DcImpl* impl = ImplOf(this);
    return impl ? impl->GetPixel(impl->ToDevice(QPoint(x, y))) : CLR_INVALID;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* srcDC, int xSrc, int ySrc, DWORD rop) {
    // Equal source and destination sizes make the stretch a plain copy, so both kinds of copy
    // share one path.
    return StretchBlt(x, y, width, height, srcDC, xSrc, ySrc, width, height, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* srcDC, int xSrc, int ySrc, int srcWidth,
                     int srcHeight, DWORD rop) {
    DcImpl* impl = ImplOf(this);
    if (!impl) return FALSE;
    // No source is allowed, for operations that use only the brush or the destination.
    DcImpl* source = srcDC ? ImplOf(srcDC) : nullptr;
    const QPoint dest = impl->ToDevice(QPoint(x, y));
    // Each device context converts its own corner with its own origins. Widths and heights are
    // passed on as they are, which holds only while the mapping moves points without scaling them.
    const QPoint src = source ? source->ToDevice(QPoint(xSrc, ySrc)) : QPoint();
    return impl->Blt(dest.x(), dest.y(), width, height, source, src.x(), src.y(), srcWidth, srcHeight, rop);
}

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop) {
    DcImpl* impl = ImplOf(this);
    if (!impl) return FALSE;
    const QPoint corner = impl->ToDevice(QPoint(x, y));
    // Paints with the selected brush. The sizes may be negative, as in FillSolidRect.
    impl->PatBlt(DcImpl::FromSigned(corner.x(), corner.y(), width, height), rop);
    return TRUE;
}

// ---- handle-level functions ----

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    CDC* cdc = CDC::FromHandle(dc);
    return cdc ? cdc->SelectObject(object) : nullptr;
}

HDC CreateCompatibleDC(HDC) {
    // No CDC owns this handle, so it lasts until DeleteDC is called for it; FromHandle makes a
    // temporary object when one is needed.
    return DcImpl::CreateMemory()->Handle();
}

BOOL DeleteDC(HDC dc) {
    DcImpl* impl = DcImpl::From(dc);
    if (!impl) return FALSE;
    DcImpl::Destroy(impl);
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
    CDC* cdc = CDC::FromHandle(dest);
    // A source handle that FromHandle does not recognise becomes NULL and is treated as no source.
    return cdc ? cdc->BitBlt(x, y, width, height, CDC::FromHandle(src), xSrc, ySrc, rop) : FALSE;
}

int GetDeviceCaps(HDC dc, int index) {
    CDC* cdc = CDC::FromHandle(dc);
    return cdc ? cdc->GetDeviceCaps(index) : 0;
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground) {
    CDC* cdc = CDC::FromHandle(dc);
    if (!cdc) return nullptr;
    CPalette* previous = cdc->SelectPalette(CPalette::FromHandle(palette), forceBackground);
    // SelectPalette returns NULL when it refuses the palette, so the result is tested before it is
    // converted to a handle.
    return previous ? static_cast<HPALETTE>(*previous) : nullptr;
}

UINT RealizePalette(HDC dc) {
    CDC* cdc = CDC::FromHandle(dc);
    return cdc ? cdc->RealizePalette() : 0;
}
