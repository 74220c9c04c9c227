// Virtual-key codes of Qt key events and the thread keyboard hook: an application-wide event
// filter that shows every key to the hook before any window sees it.
#include "platform/internal/keyboard_hook.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "platform/wnd/wnd.h"

/// An installed hook.
struct HHOOK__ {
    HOOKPROC proc = nullptr;
};

namespace {

// These constants place the parts of a WM_KEYDOWN style lParam: the repeat count in bits 0 to 15,
// the scan code in bits 16 to 23, then single flag bits.
constexpr UINT kRepeatMask = 0xFFFF;
constexpr int kScanCodeShift = 16;
constexpr UINT kScanCodeMask = 0xFF;
constexpr int kExtendedBit = 24;
constexpr int kPreviousStateBit = 30;

struct KeyRow {
    int key;
    UINT vk;
};

/// Keys whose codes are not their ASCII capitals.
constexpr KeyRow kKeyTable[] = {
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},
    {Qt::Key_AltGr, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Meta, VK_LWIN},
    {Qt::Key_Menu, VK_APPS},
    {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Semicolon, VK_OEM_1},
    {Qt::Key_Colon, VK_OEM_1},
    {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Plus, VK_OEM_PLUS},
    {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS},
    {Qt::Key_Underscore, VK_OEM_MINUS},
    {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Greater, VK_OEM_PERIOD},
    {Qt::Key_Slash, VK_OEM_2},
    {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_QuoteLeft, VK_OEM_3},
    {Qt::Key_AsciiTilde, VK_OEM_3},
    {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_BraceLeft, VK_OEM_4},
    {Qt::Key_Backslash, VK_OEM_5},
    {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6},
    {Qt::Key_BraceRight, VK_OEM_6},
    {Qt::Key_Apostrophe, VK_OEM_7},
    {Qt::Key_QuoteDbl, VK_OEM_7},
};

/// Keypad keys other than the digits.
constexpr KeyRow kKeypadTable[] = {
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD},      {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Period, VK_DECIMAL},    {Qt::Key_Comma, VK_DECIMAL}, {Qt::Key_Slash, VK_DIVIDE},
    {Qt::Key_Enter, VK_RETURN},      {Qt::Key_Return, VK_RETURN},
};

/// Keys the window system marks as extended (the grey keys beside the main block).
constexpr int kExtendedKeys[] = {
    Qt::Key_Insert, Qt::Key_Delete, Qt::Key_Home, Qt::Key_End,  Qt::Key_PageUp, Qt::Key_PageDown,
    Qt::Key_Left,   Qt::Key_Right,  Qt::Key_Up,   Qt::Key_Down, Qt::Key_Enter,  Qt::Key_NumLock,
};

// Returns 0 for a key without a row. Callers treat 0 as "no virtual key", so no row may map to it.
UINT Lookup(const KeyRow* begin, const KeyRow* end, int key) {
    const KeyRow* row = std::find_if(begin, end, [key](const KeyRow& r) { return r.key == key; });
    return row == end ? 0 : row->vk;
}

// Kept in order of installation, the newest at the back. CallHooks starts at the back and
// CallNextHookEx steps towards the front.
std::vector<HHOOK>& Hooks() {
    static std::vector<HHOOK> hooks;
    return hooks;
}

/// Sees every key event in the application before its receiver.
class KeyboardHookFilter : public QObject {
public:
    // Gives NULL while there is no application object, and a later call tries again. Once
    // installed, the filter stays in place even after the last hook is removed; eventFilter then
    // lets everything pass.
    static KeyboardHookFilter* Instance() {
        static KeyboardHookFilter* filter = nullptr;
        if (!filter && QCoreApplication::instance()) {
            filter = new KeyboardHookFilter;
            QCoreApplication::instance()->installEventFilter(filter);
        }
        return filter;
    }

protected:
    // Returning true stops the event before its receiver gets it. A key can reach this filter
    // several times, as a shortcut offer, as a press and again for each parent widget, and the
    // state below keeps the hook from being asked anew each time.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
            return false;
        // Qt also sends key events to the QWindow behind a widget. Only deliveries to widgets
        // count, else one key would reach the hook twice.
        auto* receiver = qobject_cast<QWidget*>(watched);
        if (!receiver || Hooks().empty()) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (type == QEvent::ShortcutOverride) return OnShortcutOverride(key, receiver);
        // A widget that ignores a key passes it to its parent, and the filter sees it again. The
        // answer already given is repeated without calling the hook.
        if (m_tracker.IsPropagation(key, receiver)) return m_swallowing;
        m_tracker.Seen(key, receiver);
        // A press taken by a shortcut never arrives to use up the pending answer. Dropping it on
        // release keeps a later press of the same key from getting a stale one.
        if (type == QEvent::KeyRelease) m_pending.valid = false;
        if (type == QEvent::KeyPress && m_pending.valid && m_pending.Matches(*key)) {
            // The hook saw this press already, when Qt asked whether a shortcut may take it.
            m_pending.valid = false;
            m_swallowing = m_pending.swallowed;
            return m_swallowing;
        }
        m_swallowing = CallHooks(*key) != 0;
        return m_swallowing;
    }

private:
    /// Qt offers a key to its shortcuts before delivering it; the hook comes first, so it is
    /// asked here and its answer kept for the press that follows.
    bool OnShortcutOverride(QKeyEvent* key, QWidget* receiver) {
        // Offers climb the parent chain as presses do, so a repeated offer gets the stored answer.
        if (m_overrideTracker.IsPropagation(key, receiver)) return m_pending.valid && m_pending.swallowed;
        m_overrideTracker.Seen(key, receiver);
        m_pending.valid = true;
        m_pending.key = key->key();
        m_pending.modifiers = key->modifiers();
        m_pending.autoRepeat = key->isAutoRepeat();
        m_pending.swallowed = CallHooks(*key) != 0;
        if (!m_pending.swallowed) return false;
        // Accepting the override keeps shortcuts off the key; the press then comes and is swallowed.
        key->accept();
        return true;
    }

    // Returns the hook's answer, where non-zero swallows the key. A key with no virtual-key code
    // is not shown to the hook and goes on as usual.
    static LRESULT CallHooks(const QKeyEvent& key) {
        const UINT vk = VirtualKeyFromQt(key);
        if (!vk) return 0;
        LPARAM flags = KeyFlagsFromQt(key);
        if (key.type() == QEvent::ShortcutOverride) flags &= ~static_cast<LPARAM>(KF_UP_BIT);
        // The newest hook is called first; it chains on with CallNextHookEx.
        HHOOK hook = Hooks().back();
        return hook->proc ? hook->proc(HC_ACTION, vk, flags) : 0;
    }

    // The hook's answer to a shortcut offer, held until the matching press uses it or a release
    // discards it.
    struct PendingKey {
        bool valid = false;
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        bool autoRepeat = false;
        bool swallowed = false;
        // Key, modifiers and auto-repeat must all agree, so an answer given for Ctrl+S is not
        // applied to a plain S.
        bool Matches(const QKeyEvent& event) const {
            return event.key() == key && event.modifiers() == modifiers && event.isAutoRepeat() == autoRepeat;
        }
    };

    // Offers and presses are tracked apart, so that noting one kind does not overwrite the record
    // of the other.
    KeyDeliveryTracker m_tracker;
    KeyDeliveryTracker m_overrideTracker;
    PendingKey m_pending;
    // The answer for the latest press or release, reused while that event climbs to parent
    // widgets.
    bool m_swallowing = false;
};

}  // namespace

UINT VirtualKeyFromQt(const QKeyEvent& event) {
    const int key = event.key();
    // The keypad is checked first because Qt gives its keys the same codes as the main block: 5
    // becomes VK_NUMPAD0 + 5 instead of '5', and plus becomes VK_ADD instead of VK_OEM_PLUS.
    // Keypad keys not in the table, such as Home, fall through to the general lookup.
    if (event.modifiers() & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9) return VK_NUMPAD0 + static_cast<UINT>(key - Qt::Key_0);
        if (UINT vk = Lookup(std::begin(kKeypadTable), std::end(kKeypadTable), key)) return vk;
    }
    // For letters and digits the Qt code, the ASCII capital or digit and the virtual-key code are
    // the same number, so no table is needed.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<UINT>(key);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<UINT>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
    return Lookup(std::begin(kKeyTable), std::end(kKeyTable), key);
}

LPARAM KeyFlagsFromQt(const QKeyEvent& event) {
    // The count is at least 1. A first press of a key with scan code 0x1E and no other flags gives
    // 0x001E0001.
    DWORD flags = std::max(event.count(), 1) & kRepeatMask;
    flags |= (event.nativeScanCode() & kScanCodeMask) << kScanCodeShift;
    const int key = event.key();
    // Navigation keys on the keypad are not extended, while their grey twins are. Enter is the
    // exception: Qt::Key_Enter is the keypad's key and counts as extended, and the main one is
    // Key_Return.
    if (std::find(std::begin(kExtendedKeys), std::end(kExtendedKeys), key) != std::end(kExtendedKeys) &&
        !(event.modifiers() & Qt::KeypadModifier && key != Qt::Key_Enter))
        flags |= 1u << kExtendedBit;
    if (event.modifiers() & Qt::AltModifier) flags |= KF_ALTDOWN_BIT;
    const bool released = event.type() == QEvent::KeyRelease;
    // The key was already down before a release or an auto-repeat, but not before a first press.
    if (released || event.isAutoRepeat()) flags |= 1u << kPreviousStateBit;
    if (released) flags |= KF_UP_BIT;
    return static_cast<LPARAM>(flags);
}

// True when the same event object, seen at one widget, now arrives at an ancestor of it. An
// address alone proves little, as a later event may reuse it, so type, key and timestamp are
// compared too. The same receiver again counts as a new delivery.
bool KeyDeliveryTracker::IsPropagation(const QKeyEvent* event, const QWidget* receiver) const {
    if (event != m_event || !m_receiver || receiver == m_receiver) return false;
    if (event->type() != m_type || event->key() != m_key || event->timestamp() != m_timestamp) return false;
    return receiver->isAncestorOf(m_receiver.data());
}

void KeyDeliveryTracker::Seen(const QKeyEvent* event, QWidget* receiver) {
    // The address is kept for comparison only and is not dereferenced later, since the event may
    // be gone by then.
    m_event = event;
    m_type = event->type();
    m_key = event->key();
    m_timestamp = event->timestamp();
    m_receiver = receiver;
}

// ---- the hook functions ----

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE, DWORD threadId) {
    // Only keyboard hooks are supported, for thread 0 or the calling thread; other requests get
    // NULL.
    if (idHook != WH_KEYBOARD || !proc) return nullptr;
    if (threadId != 0 && threadId != GetCurrentThreadId()) return nullptr;
    // Fails until the application object exists, because the filter is installed on it.
    if (!KeyboardHookFilter::Instance()) return nullptr;
    auto* hook = new HHOOK__;
    hook->proc = proc;
    // The new hook becomes the first one called. The handle is owned by this list until
    // UnhookWindowsHookEx deletes it.
    Hooks().push_back(hook);
    return hook;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    auto& hooks = Hooks();
    auto it = std::find(hooks.begin(), hooks.end(), hook);
    // A NULL or unknown handle is only compared, not dereferenced, and gives FALSE.
    if (it == hooks.end()) return FALSE;
    hooks.erase(it);
    delete hook;
    return TRUE;
}

// With hooks A, B and C installed in that order, C is called first, and its call here reaches B,
// then B's reaches A. The oldest hook, or a handle not in the list, gets 0, which lets the key
// through.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
    auto& hooks = Hooks();
    auto it = std::find(hooks.begin(), hooks.end(), hook);
    // The next hook is the one installed before this one.
    if (it == hooks.end() || it == hooks.begin()) return 0;
    HHOOK next = *(it - 1);
    return next->proc ? next->proc(code, wParam, lParam) : 0;
}
