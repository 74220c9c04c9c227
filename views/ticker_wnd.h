#pragma once
// The ticker: a single-line strip in the chat window's band where short messages glide leftwards,
// one after the other. A message is drawn once into an off-screen bitmap (its text, or
// a picture from the avatar cache) and then moved a few pixels a tick. A message may carry a link,
// opened by a click on the strip, and a pause at the centre. When the last message has gone the
// list is emptied and the server is asked for new ones.

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/font.h"
#include "platform/gdi/palette.h"
#include "platform/wnd/wnd.h"

struct ChatState;

/// What the next tick does.
enum : int {
    TICKER_PREPARE = 1,  ///< parse and render the current message
    TICKER_SCROLL = 2,   ///< move the rendered message one step
    TICKER_NEXT = 3,     ///< go to the next message
    TICKER_FINISH = 4,   ///< stop, drop the messages, ask the server for more
    TICKER_IDLE = 5,     ///< nothing; the timer is not running
};

/// The ticker's timer.
inline constexpr UINT_PTR TICKER_TIMER_ID = 1;
/// The off-screen bitmap: the largest message shown.
inline constexpr int TICKER_BITMAP_WIDTH = 2000;
inline constexpr int TICKER_BITMAP_HEIGHT = 30;
/// The longest wait for a message's picture, in seconds.
inline constexpr int TICKER_PICTURE_WAIT_SECONDS = 180;
/// Preparations of one message that may go without its picture before the message is shown as
/// text instead: a picture that never comes must not hold the strip for ever.
inline constexpr int TICKER_PICTURE_ATTEMPTS = 3;
/// The request for new messages.
inline constexpr char TICKER_REQUEST[] = "\x01<begin>\n<gettickermsgs>\n<end>\n";
/// The browser window that shows a link without a target.
inline constexpr char TICKER_LINK_TARGET[] = "RaridoDisp";

class CTickerWnd : public CWnd {
public:
    explicit CTickerWnd(ChatState* state);
    ~CTickerWnd() override;

    /// Creates the window, then the off-screen bitmap and device context with the font.
    BOOL Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                UINT id) override;

    /// Appends one message in ticker markup to the list.
    void AddMessage(const char* text);
    /// Starts from the first message with the period in milliseconds and the step in pixels (0 is
    /// 1); takes the client size. 0 and nothing changed when the list is empty, else 1.
    int Start(int period, int step);
    /// Removes every message.
    void ClearMessages();

    void OnTimer(UINT_PTR id) override;
    void OnLButtonDown(UINT flags, CPoint point) override;

    // ---- the steps of a tick ----

    void PrepareMessage();
    void DrawTextMessage();
    void ScrollStep();
    void NextMessage();
    void Finish();
    /// Where the current frame goes: the client width less step times the tick counter.
    int GetScrollX() const;

    // ---- state, read by the chat window and the tests ----

    int State() const { return m_state; }
    int Step() const { return m_step; }
    int TickCount() const { return m_tickCount; }
    int Period() const { return m_period; }
    int MessageCount() const { return static_cast<int>(m_messages.size()); }
    /// The index of the current message in the list, or -1.
    int CurrentIndex() const;
    int ContentWidth() const { return m_contentWidth; }
    int ContentHeight() const { return m_contentHeight; }
    int ClientWidth() const { return m_clientWidth; }
    const std::string& LinkAddress() const { return m_linkAddress; }
    const std::string& LinkTarget() const { return m_linkTarget; }
    const std::string& MessageText() const { return m_messageText; }
    const std::string& PictureAddress() const { return m_pictureAddress; }
    int PauseRequested() const { return m_pauseRequest; }
    int PauseLength() const { return m_pauseLength; }
    std::int64_t PauseStart() const { return m_pauseStart; }
    HBITMAP Picture() const { return m_picture; }
    /// The off-screen device context holding the rendered message.
    CDC* OffscreenDC() { return &m_offscreenDC; }

private:
    /// Walks the markup: text into the message text, the link, picture and pause tags into their
    /// fields. A "<" without a ">" ends the walk: the text before it is the message.
    void ParseMarkup(const std::string& markup);
    /// Asks the avatar cache for the picture and draws it; false when there is none (yet). Sets
    /// *gone when the ticker was destroyed during the wait.
    bool DrawPictureMessage(bool* gone);
    void ClearFields();
    void DropPicture();
    void SelectPictureColours(CDC* pictureDC);

    std::list<std::string> m_messages;
    std::list<std::string>::iterator m_current;
    bool m_hasCurrent = false;
    int m_step = 1;
    int m_state = TICKER_IDLE;
    int m_tickCount = 0;
    int m_period = 0;
    int m_busy = 0;
    HBITMAP m_picture = nullptr;
    ChatState* m_chatState = nullptr;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    CDC m_offscreenDC;
    CBitmap m_offscreenBitmap;
    CFont m_font;
    int m_contentWidth = 0;
    int m_contentHeight = 0;
    std::string m_linkAddress;
    std::string m_linkTarget;
    std::string m_messageText;
    std::string m_pictureAddress;
    CPalette m_palette;
    int m_pauseRequest = 0;
    int m_pauseLength = 0;
    std::int64_t m_pauseStart = 0;
    CFont* m_oldFont = nullptr;
    CBitmap* m_oldBitmap = nullptr;
    /// Preparations of the current message that found no picture.
    int m_pictureMisses = 0;
    /// Expires with the ticker: the picture's download wait runs every other message, the browser
    /// destroying the chat window among them.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};
