/*
 * A timer drives a small state machine that scrolls queued markup messages across the window. An
 * accepted tick runs one step chosen by m_state: preparing parses the current message and renders
 * it off-screen, scrolling copies that rendering a step further left, and the next step advances
 * the iterator or leads to the finish, which asks the server for more. Create must come before
 * Start, because the steps draw with the objects it makes. Rendering can wait for a picture while
 * other messages run, so m_busy turns nested ticks away and a weak copy of m_lifetime tells
 * whether the object still exists.
 */
#include "views/ticker_wnd.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iterator>

#include "platform/app/clock.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/client_dc.h"
#include "protocol/chat_protocol.h"
#include "shell/browser_services.h"
#include "shell/chat_dlg.h"
#include "shell/chat_state.h"
#include "views/avatar_cache.h"
#include "views/chat_input.h"
#include "views/tag_tokenizer.h"

namespace {

constexpr char kFontFace[] = "Arial";
/// 13 points, in tenths.
constexpr int kFontTenthsOfPoint = 130;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
/// The text's box starts 2 pixels down and is 2 pixels wider than the text, centring it at x 1;
/// 4 columns are whitened so that the step columns right of it wipe what the last frame left.
constexpr int kTextTop = 2;
constexpr int kTextBoxExtra = 2;
constexpr int kTextWhitened = 4;
constexpr int kDecimal = 10;

constexpr char kHrefAttribute[] = "HREF";
constexpr char kTargetAttribute[] = "TARGET";
constexpr char kSourceAttribute[] = "SRC";
constexpr char kPauseAttribute[] = "PAUSE";

std::int64_t CurrentSeconds() {
    return static_cast<std::int64_t>(GetClockTime());
}

/// The C library's decimal conversion (blanks, a sign, digits; 0 without digits), held to an int.
int DecimalValue(const char* text) {
    // Reading stops at the first character that is no digit: "12s" gives 12, and "abc" gives 0,
    // which ScrollStep takes as no pause.
    const long value = std::strtol(text, nullptr, kDecimal);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

}  // namespace

CTickerWnd::CTickerWnd(ChatState* state) : m_current(m_messages.end()), m_chatState(state) {}

CTickerWnd::~CTickerWnd() {
    // The original font and bitmap go back first, since GDI does not delete a bitmap or font
    // properly while a device context has it selected.
    if (m_offscreenDC.GetSafeHdc() != nullptr) {
        if (m_oldFont != nullptr) m_offscreenDC.SelectObject(m_oldFont);
        if (m_oldBitmap != nullptr) m_offscreenDC.SelectObject(m_oldBitmap);
        m_offscreenDC.DeleteDC();
    }
    m_offscreenBitmap.DeleteObject();
    m_font.DeleteObject();
    m_palette.DeleteObject();
}

BOOL CTickerWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect,
                        CWnd* parent, UINT id) {
    const BOOL created = CWnd::Create(className, windowName, style, rect, parent, id);
    CClientDC windowDC(this);
    m_offscreenDC.CreateCompatibleDC(&windowDC);
    // Made from the window's context: a new memory context holds a monochrome bitmap, and one
    // compatible with it would lose the colours.
    m_offscreenBitmap.CreateCompatibleBitmap(&windowDC, TICKER_BITMAP_WIDTH, TICKER_BITMAP_HEIGHT);
    m_font.CreatePointFont(kFontTenthsOfPoint, kFontFace);
    m_oldBitmap = m_offscreenDC.SelectObject(&m_offscreenBitmap);
    m_oldFont = m_offscreenDC.SelectObject(&m_font);
    return created;
}

// ---- the list ----

void CTickerWnd::AddMessage(const char* text) {
    // Appending to a std::list leaves m_current valid, so messages may arrive during a scroll and
    // are reached in turn.
    m_messages.emplace_back(text != nullptr ? text : "");
}

void CTickerWnd::ClearMessages() {
    m_messages.clear();
    m_current = m_messages.end();
    m_hasCurrent = false;
}

int CTickerWnd::CurrentIndex() const {
    if (!m_hasCurrent) return -1;
    return static_cast<int>(
        std::distance(m_messages.begin(), std::list<std::string>::const_iterator(m_current)));
}

int CTickerWnd::Start(int period, int step) {
    // The period and the client size are stored before the test for an empty list, so they change
    // even when 0 is returned.
    m_period = period;
    CRect client;
    GetClientRect(&client);
    m_clientWidth = client.Width();
    m_clientHeight = client.Height();
    if (m_messages.empty()) return 0;
    m_current = m_messages.begin();
    m_hasCurrent = true;
    m_step = step == 0 ? 1 : step;
    m_state = TICKER_PREPARE;
    m_pictureMisses = 0;
    // A repeated Start replaces the running timer, as the id is the same. A negative period is
    // passed as 0, while m_period keeps the value given.
    SetTimer(TICKER_TIMER_ID, static_cast<UINT>(std::max(period, 0)));
    return 1;
}

// ---- ticks ----

void CTickerWnd::OnTimer(UINT_PTR) {
    // a tick that comes while a picture is awaited finds the ticker busy
    if (m_busy) return;
    m_busy = 1;
    // Taken before the step runs, because afterwards m_lifetime itself may be gone.
    const std::weak_ptr<int> alive = m_lifetime;
    switch (m_state) {
        case TICKER_PREPARE:
            PrepareMessage();
            break;
        case TICKER_SCROLL:
            ScrollStep();
            break;
        case TICKER_NEXT:
            NextMessage();
            break;
        case TICKER_FINISH:
            Finish();
            break;
        default:
            break;
    }
    if (alive.expired()) return;  // destroyed while a picture was awaited
    m_busy = 0;
    Default();
}

// m_pauseLength keeps its old value, which has no effect while m_pauseRequest is 0.
void CTickerWnd::ClearFields() {
    m_messageText.clear();
    m_linkAddress.clear();
    m_linkTarget.clear();
    m_pictureAddress.clear();
    m_pauseRequest = 0;
}

void CTickerWnd::DropPicture() {
    // Only the handle is forgotten; the ticker does not delete the bitmap.
    m_picture = nullptr;
}

void CTickerWnd::ParseMarkup(const std::string& markup) {
    // one tokenizer for the whole message: its attributes accumulate, and a lookup finds the first
    CTagTokenizer tokenizer;
    std::size_t at = 0;
    while (at < markup.size()) {
        if (markup[at] != '<') {
            m_messageText += markup[at++];
            continue;
        }
        const std::size_t close = markup.find('>', at);
        if (close == std::string::npos) return;
        const std::string tag = markup.substr(at, close - at + 1);
        tokenizer.Parse(tag.c_str());
        // Classified from the tag's own text, since a failed Parse leaves the tokenizer's type at
        // the previous tag. Tags without a case here vanish from the text: <A HREF="x">Hi</A>
        // gives the text "Hi" and the link "x".
        switch (CTagTokenizer::Classify(tag.c_str())) {
            case TAG_A:
                if (const char* href = tokenizer.GetAttribute(kHrefAttribute)) m_linkAddress = href;
                if (const char* target = tokenizer.GetAttribute(kTargetAttribute)) m_linkTarget = target;
                break;
            case TAG_IMG:
                if (const char* source = tokenizer.GetAttribute(kSourceAttribute)) m_pictureAddress = source;
                break;
            case TAG_EFFECT:
                if (const char* pause = tokenizer.GetAttribute(kPauseAttribute)) {
                    m_pauseRequest = 1;
                    m_pauseLength = DecimalValue(pause);
                }
                break;
            default:
                break;
        }
        at = close + 1;
    }
}

void CTickerWnd::PrepareMessage() {
    // ParseMarkup appends to the message text, so a retry for a missing picture would double the
    // text without this.
    ClearFields();
    if (!m_hasCurrent) {
        m_state = TICKER_NEXT;
        return;
    }
    // a copy: a Start during the picture's wait may empty or refill the list
    const std::string markup = *m_current;
    ParseMarkup(markup);

    bool drawn = false;
    // With a limit of 3, three preparations without a picture raise the counter to 3, and the
    // fourth draws the text.
    if (!m_pictureAddress.empty() && m_pictureMisses < TICKER_PICTURE_ATTEMPTS) {
        bool gone = false;
        drawn = DrawPictureMessage(&gone);
        // No member may be touched from here on, not even the miss counter.
        if (gone) return;
        if (!drawn) {
            // tried again on the next tick, a few times, then shown as its text
            ++m_pictureMisses;
            return;
        }
    }
    if (!drawn) DrawTextMessage();
    m_tickCount = 0;
    m_state = TICKER_SCROLL;
}

bool CTickerWnd::DrawPictureMessage(bool* gone) {
    *gone = false;
    // The palette belongs to the previous message; it must be empty before GetImage can fill it
    // for this one.
    m_palette.DeleteObject();
    CChatDlg* chat = m_chatState != nullptr ? m_chatState->m_chatDlg : nullptr;
    CAvatarCache* cache = chat != nullptr ? chat->m_avatarCache : nullptr;
    if (cache == nullptr) return false;
    const std::weak_ptr<int> alive = m_lifetime;
    // A local copy keeps the string alive through the wait even if the ticker is destroyed.
    const std::string address = m_pictureAddress;
    HBITMAP picture = cache->GetImage(address.c_str(), 1, 1, TICKER_PICTURE_WAIT_SECONDS, 0, &m_palette);
    if (alive.expired()) {
        *gone = true;
        return false;
    }
    if (picture == nullptr) return false;
    m_picture = picture;

    BITMAP size;
    CBitmap::FromHandle(picture)->GetBitmap(&size);
    // Larger pictures are cropped, not scaled: one of 3000 x 60 shows its top left 2000 x 30.
    m_contentWidth = std::min<int>(std::abs(static_cast<int>(size.bmWidth)), TICKER_BITMAP_WIDTH);
    m_contentHeight = std::min<int>(std::abs(static_cast<int>(size.bmHeight)), TICKER_BITMAP_HEIGHT);
    m_offscreenDC.FillSolidRect(0, 0, TICKER_BITMAP_WIDTH, TICKER_BITMAP_HEIGHT, kWhite);
    CDC pictureDC;
    pictureDC.CreateCompatibleDC(&m_offscreenDC);
    CBitmap* old = pictureDC.SelectObject(CBitmap::FromHandle(picture));
    SelectPictureColours(&pictureDC);
    m_offscreenDC.BitBlt(0, 0, m_contentWidth, m_contentHeight, &pictureDC, 0, 0, SRCCOPY);
    // A bitmap can be selected into only one device context at a time, so the picture is released
    // for its next use.
    pictureDC.SelectObject(old);
    pictureDC.DeleteDC();
    return true;
}

void CTickerWnd::SelectPictureColours(CDC* pictureDC) {
    if (m_palette.GetSafeHandle() == nullptr) return;
    pictureDC->SelectPalette(&m_palette, FALSE);
    pictureDC->RealizePalette();
    m_offscreenDC.SelectPalette(&m_palette, TRUE);
    m_offscreenDC.RealizePalette();
    CClientDC windowDC(this);
    windowDC.SelectPalette(&m_palette, TRUE);
    windowDC.RealizePalette();
}

void CTickerWnd::DrawTextMessage() {
    const int width = m_offscreenDC.GetTextExtent(m_messageText).cx;
    m_offscreenDC.FillSolidRect(0, 0, width + kTextWhitened, m_clientHeight, kWhite);
    m_offscreenDC.SetTextColor(kBlack);
    m_offscreenDC.SetBkColor(kWhite);
    m_offscreenDC.SetBkMode(OPAQUE);
    CRect box(0, kTextTop, width + kTextBoxExtra, m_clientHeight);
    // DT_NOPREFIX keeps an "&" in the message as a plain character instead of underlining the next
    // one.
    m_offscreenDC.DrawText(m_messageText, &box, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    m_contentWidth = width + kTextBoxExtra;
    m_contentHeight = m_clientHeight;
}

int CTickerWnd::GetScrollX() const {
    // The counter starts at 0, so the first frame lies just beyond the right edge.
    return m_clientWidth - m_step * m_tickCount;
}

void CTickerWnd::ScrollStep() {
    const int centre = (m_clientWidth - m_contentWidth) / 2;
    const int x = GetScrollX();
    {
        CClientDC windowDC(this);
        // The extra m_step columns cover the strip that the previous frame, one step further
        // right, left behind.
        windowDC.BitBlt(x, 0, m_contentWidth + m_step, m_contentHeight, &m_offscreenDC, 0, 0, SRCCOPY);
    }
    // Only an exact hit on the centre starts the pause. A client width of 400, a content width of
    // 100 and a step of 2 give a centre of 150, reached at counter 125.
    if (m_pauseRequest && m_pauseLength != 0 && x == centre) {
        // held at the centre: the counter stands still until the pause is over
        const std::int64_t now = CurrentSeconds();
        if (m_pauseStart == 0) m_pauseStart = now;
        // The next tick finds the same x but no request, so it passes this block and the message
        // moves on.
        if (now - m_pauseStart >= m_pauseLength) m_pauseRequest = 0;
        return;
    }
    // Otherwise the next message's pause would be measured from this one's start.
    m_pauseStart = 0;
    if (x + m_contentWidth > 0) {
        ++m_tickCount;
    } else {
        m_state = TICKER_NEXT;
        m_tickCount = 0;
    }
}

void CTickerWnd::NextMessage() {
    // Guarded because the end iterator must not be incremented; after ClearMessages the ticker
    // goes on to finish.
    if (m_hasCurrent) ++m_current;
    m_hasCurrent = m_current != m_messages.end();
    DropPicture();
    ClearFields();
    m_pictureMisses = 0;
    m_state = m_hasCurrent ? TICKER_PREPARE : TICKER_FINISH;
}

void CTickerWnd::Finish() {
    // New messages do not restart the ticker by themselves; Start has to be called again.
    KillTimer(TICKER_TIMER_ID);
    m_step = 1;
    m_hasCurrent = false;
    m_current = m_messages.end();
    m_tickCount = 0;
    m_busy = 0;
    m_state = TICKER_IDLE;
    DropPicture();
    ClearFields();
    ClearMessages();
    if (m_chatState != nullptr && m_chatState->m_protocol != nullptr)
        m_chatState->m_protocol->SendRaw(TICKER_REQUEST);
}

// ---- the click ----

void CTickerWnd::OnLButtonDown(UINT, CPoint) {
    if (m_chatState != nullptr && m_chatState->m_input != nullptr) m_chatState->m_input->SetFocus();
    // The whole strip is clickable, and the link lasts until NextMessage or Finish clears it, even
    // while the text is still off to the right.
    if (m_linkAddress.empty()) return;
    const std::string address = m_linkAddress;
    const std::string target = m_linkTarget.empty() ? std::string(TICKER_LINK_TARGET) : m_linkTarget;
    NPN_GetURL(address.c_str(), target.c_str());
}
