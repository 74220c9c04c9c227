// CToolTipCtrl and the "tooltips_class32" window class: a hidden window that keeps the tools,
// decides when a tip is due and shows it with QToolTip.
#include "platform/controls/tool_tip_ctrl.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPointer>
#include <QTimer>
#include <QToolTip>
#include <QWidget>
#include <cstring>
#include <string>
#include <vector>

#include "platform/app/string_table.h"
#include "platform/internal/control_classes.h"
#include "platform/internal/control_support.h"
#include "platform/internal/qt_handles.h"
#include "platform/internal/window_factory.h"

using namespace control_support;

namespace {

constexpr int kDefaultInitialMs = 500;
constexpr int kAutoPopFactor = 10;
constexpr int kReshowDivisor = 5;
constexpr std::uintptr_t kLargestResourceId = 0xFFFF;
constexpr int kResourceTextSize = 256;

struct Tool {
    UINT flags = 0;
    HWND owner = nullptr;
    UINT_PTR id = 0;
    RECT rect;
    HINSTANCE hinst = nullptr;
    std::string text;
    bool callback = false;
    LPARAM lParam = 0;
    QPointer<QWidget> widget;
};

bool IsCallback(const char* text) {
    return text == LPSTR_TEXTCALLBACK;
}

bool IsResourceNumber(const char* text) {
    auto value = reinterpret_cast<std::uintptr_t>(text);
    return value != 0 && value <= kLargestResourceId;
}

std::string LoadResourceText(HINSTANCE instance, const char* number) {
    char text[kResourceTextSize] = {};
    LoadString(instance, static_cast<UINT>(reinterpret_cast<std::uintptr_t>(number)), text, sizeof text);
    return text;
}

class ToolTipWidget : public QWidget {
public:
    explicit ToolTipWidget(QWidget* parent) : QWidget(parent, Qt::ToolTip) {
        m_wait.setSingleShot(true);
        connect(&m_wait, &QTimer::timeout, this, [this] { ShowPending(); });
    }

    BOOL Add(const TOOLINFO* info) {
        if (!info) return FALSE;
        Tool tool;
        tool.flags = info->uFlags;
        tool.owner = info->hwnd;
        tool.id = info->uId;
        tool.rect = info->rect;
        tool.hinst = info->hinst;
        tool.lParam = info->lParam;
        SetText(tool, info->lpszText);
        QWidget* target = (tool.flags & TTF_IDISHWND) ? WidgetFromHwnd(reinterpret_cast<HWND>(tool.id))
                                                      : WidgetFromHwnd(tool.owner);
        if (!target || !::IsWindow(Hwnd(target))) return FALSE;
        tool.widget = target;
        target->installEventFilter(this);
        m_tools.push_back(tool);
        return TRUE;
    }
    void Delete(const TOOLINFO* info) {
        if (!info) return;
        std::erase_if(m_tools,
                      [info](const Tool& tool) { return tool.owner == info->hwnd && tool.id == info->uId; });
    }
    void Update(const TOOLINFO* info) {
        if (Tool* tool = info ? Find(info->hwnd, info->uId) : nullptr) SetText(*tool, info->lpszText);
    }
    void NewRect(const TOOLINFO* info) {
        if (Tool* tool = info ? Find(info->hwnd, info->uId) : nullptr) tool->rect = info->rect;
    }
    int Count() const { return static_cast<int>(m_tools.size()); }
    void Activate(bool active) {
        m_active = active;
        if (!active) Pop();
    }
    void SetDelay(DWORD which, int milliseconds) {
        if (milliseconds < 0) milliseconds = kDefaultInitialMs;
        switch (which) {
            case TTDT_INITIAL:
                m_initialMs = milliseconds;
                break;
            case TTDT_AUTOPOP:
                m_autoPopMs = milliseconds;
                break;
            case TTDT_RESHOW:
                m_reshowMs = milliseconds;
                break;
            default:
                m_initialMs = milliseconds;
                m_autoPopMs = milliseconds * kAutoPopFactor;
                m_reshowMs = milliseconds / kReshowDivisor;
                break;
        }
    }
    int Delay(DWORD which) const {
        switch (which) {
            case TTDT_AUTOPOP:
                return m_autoPopMs;
            case TTDT_RESHOW:
                return m_reshowMs;
            default:
                return m_initialMs;
        }
    }
    void Pop() {
        m_wait.stop();
        m_pending = -1;
        if (m_shown >= 0) QToolTip::hideText();
        m_shown = -1;
    }

    /// A mouse message of a tool's window: resting over a tool makes its tip due after the
    /// initial delay (the reshow delay while another tip shows); a press hides the tip.
    void Relay(const MSG* msg) {
        if (!msg || !msg->hwnd) return;
        if (msg->message != WM_MOUSEMOVE) {
            Pop();
            return;
        }
        QWidget* widget = WidgetFromHwnd(msg->hwnd);
        QPoint local(GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam));
        int index = ToolAt(widget, local);
        if (index < 0) {
            Pop();
            return;
        }
        if (index == m_shown) return;
        const bool switching = m_shown >= 0;
        if (switching) QToolTip::hideText();
        m_shown = -1;
        m_pending = index;
        m_pendingPos = (msg->pt.x || msg->pt.y) ? QPoint(msg->pt.x, msg->pt.y) : widget->mapToGlobal(local);
        m_wait.start(switching ? m_reshowMs : m_initialMs);
    }

protected:
    /// Qt's own request for a tip on a tool's widget (the pointer rests there).
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip) return false;
        auto* help = static_cast<QHelpEvent*>(event);
        int index = ToolAt(qobject_cast<QWidget*>(watched), help->pos());
        if (index < 0) return false;
        Show(index, help->globalPos());
        return true;
    }

private:
    Tool* Find(HWND owner, UINT_PTR id) {
        for (Tool& tool : m_tools) {
            if (tool.owner == owner && tool.id == id) return &tool;
        }
        return nullptr;
    }
    int ToolAt(QWidget* widget, QPoint local) const {
        for (std::size_t i = 0; i < m_tools.size(); ++i) {
            const Tool& tool = m_tools[i];
            if (!widget || tool.widget != widget) continue;
            if (tool.flags & TTF_IDISHWND) return static_cast<int>(i);
            CRect area(tool.rect);
            if (area.PtInRect(POINT{local.x(), local.y()})) return static_cast<int>(i);
        }
        return -1;
    }
    static void SetText(Tool& tool, const char* text) {
        tool.callback = IsCallback(text);
        if (tool.callback)
            tool.text.clear();
        else if (IsResourceNumber(text))
            tool.text = LoadResourceText(tool.hinst, text);
        else
            tool.text = text ? text : "";
    }
    void ShowPending() {
        int index = m_pending;
        m_pending = -1;
        if (index >= 0 && index < Count()) Show(index, m_pendingPos);
    }
    void Show(int index, QPoint globalPos) {
        if (!m_active) return;
        Tool& tool = m_tools[static_cast<std::size_t>(index)];
        if (!tool.widget) return;
        std::string text = TextOf(tool);
        if (text.empty()) return;
        m_shown = index;
        QToolTip::showText(globalPos, QStringFromAnsi(text.c_str()), tool.widget, QRect(), m_autoPopMs);
    }
    /// A callback tool asks its owner each time (TTN_NEEDTEXT).
    std::string TextOf(Tool& tool) {
        if (!tool.callback) return tool.text;
        NMTTDISPINFO info;
        info.hdr.hwndFrom = Hwnd(this);
        info.hdr.idFrom = tool.id;
        info.hdr.code = TTN_NEEDTEXT;
        info.uFlags = tool.flags;
        info.lParam = tool.lParam;
        info.lpszText = info.szText;
        HWND owner = tool.owner ? tool.owner : ::GetParent(Hwnd(this));
        if (!owner) return std::string();
        ::SendMessage(owner, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&info));
        std::string text;
        if (!info.lpszText || IsCallback(info.lpszText) || info.lpszText == info.szText) {
            text.assign(info.szText, strnlen(info.szText, sizeof info.szText));
        } else if (IsResourceNumber(info.lpszText)) {
            text = LoadResourceText(info.hinst, info.lpszText);
        } else {
            text = info.lpszText;
        }
        if (info.uFlags & TTF_DI_SETITEM) {
            tool.text = text;
            tool.callback = false;
        }
        return text;
    }

    std::vector<Tool> m_tools;
    bool m_active = true;
    int m_initialMs = kDefaultInitialMs;
    int m_autoPopMs = kDefaultInitialMs * kAutoPopFactor;
    int m_reshowMs = kDefaultInitialMs / kReshowDivisor;
    QTimer m_wait;
    int m_pending = -1;
    QPoint m_pendingPos;
    int m_shown = -1;
};

QWidget* CreateToolTipWidget(const WindowCreateArgs& args) {
    return new ToolTipWidget(args.parent);
}

bool ToolTipProc(QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* tips = dynamic_cast<ToolTipWidget*>(widget);
    if (!tips) return false;
    auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
    *result = 0;
    switch (message) {
        case TTM_ACTIVATE:
            tips->Activate(wParam != 0);
            return true;
        case TTM_SETDELAYTIME:
            tips->SetDelay(static_cast<DWORD>(wParam), static_cast<short>(LOWORD(lParam)));
            return true;
        case TTM_GETDELAYTIME:
            *result = tips->Delay(static_cast<DWORD>(wParam));
            return true;
        case TTM_ADDTOOL:
            *result = tips->Add(info);
            return true;
        case TTM_DELTOOL:
            tips->Delete(info);
            return true;
        case TTM_NEWTOOLRECT:
            tips->NewRect(info);
            return true;
        case TTM_UPDATETIPTEXT:
            tips->Update(info);
            return true;
        case TTM_RELAYEVENT:
            tips->Relay(reinterpret_cast<const MSG*>(lParam));
            return true;
        case TTM_GETTOOLCOUNT:
            *result = tips->Count();
            return true;
        case TTM_POP:
            tips->Pop();
            return true;
        default:
            return false;
    }
}

/// The tool of a window: the window itself, owned by its parent.
TOOLINFO WindowTool(CWnd* window, const char* text, UINT flags) {
    TOOLINFO info;
    info.uFlags = flags | TTF_IDISHWND;
    HWND handle = window->GetSafeHwnd();
    HWND parent = ::GetParent(handle);
    info.hwnd = parent ? parent : handle;
    info.uId = reinterpret_cast<UINT_PTR>(handle);
    info.lpszText = const_cast<char*>(text);
    return info;
}

}  // namespace

void RegisterToolTipClass() {
    RegisterWindowFactory("tooltips_class32", CreateToolTipWidget, ToolTipProc);
}

CToolTipCtrl::~CToolTipCtrl() = default;

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
    RegisterControlClasses();
    return CWnd::CreateEx(0, "tooltips_class32", nullptr, WS_POPUP | style, CRect(0, 0, 0, 0), parent, 0);
}

void CToolTipCtrl::Activate(BOOL activate) {
    SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(activate));
}

void CToolTipCtrl::SetDelayTime(DWORD duration, int milliseconds) {
    SendMessage(TTM_SETDELAYTIME, duration, MAKELPARAM(milliseconds, 0));
}

void CToolTipCtrl::SetDelayTime(UINT initialMs) {
    SetDelayTime(TTDT_AUTOMATIC, static_cast<int>(initialMs));
}

int CToolTipCtrl::GetDelayTime(DWORD duration) const {
    return static_cast<int>(::SendMessage(m_hWnd, TTM_GETDELAYTIME, duration, 0));
}

BOOL CToolTipCtrl::AddTool(CWnd* window, const char* text, const RECT* toolRect, UINT_PTR toolId) {
    if (!window || !window->GetSafeHwnd()) return FALSE;
    TOOLINFO info;
    if (toolRect && toolId) {
        info.hwnd = window->GetSafeHwnd();
        info.uId = toolId;
        info.rect = *toolRect;
        info.lpszText = const_cast<char*>(text);
    } else {
        info = WindowTool(window, text, 0);
    }
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info)));
}

BOOL CToolTipCtrl::AddTool(CWnd* window, const char* text, UINT flags) {
    if (!window || !window->GetSafeHwnd()) return FALSE;
    TOOLINFO info = WindowTool(window, text, flags);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info)));
}

void CToolTipCtrl::DelTool(CWnd* window, UINT_PTR toolId) {
    if (!window) return;
    TOOLINFO info = toolId ? TOOLINFO{} : WindowTool(window, nullptr, 0);
    if (toolId) {
        info.hwnd = window->GetSafeHwnd();
        info.uId = toolId;
    }
    SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::RelayEvent(MSG* msg) {
    SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
}

void CToolTipCtrl::UpdateTipText(const char* text, CWnd* window, UINT_PTR toolId) {
    if (!window) return;
    TOOLINFO info = toolId ? TOOLINFO{} : WindowTool(window, text, 0);
    if (toolId) {
        info.hwnd = window->GetSafeHwnd();
        info.uId = toolId;
        info.lpszText = const_cast<char*>(text);
    }
    SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&info));
}

int CToolTipCtrl::GetToolCount() const {
    return static_cast<int>(::SendMessage(m_hWnd, TTM_GETTOOLCOUNT, 0, 0));
}

void CToolTipCtrl::Pop() {
    SendMessage(TTM_POP);
}
