// Dialog data exchange and validation over the controls' messages.
#include "platform/wnd/data_exchange.h"

#include <QString>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/app/bounded_copy.h"
#include "platform/controls/button.h"
#include "platform/controls/combo_box.h"
#include "platform/controls/edit.h"
#include "platform/controls/list_box.h"
#include "platform/controls/rich_edit_ctrl.h"
#include "platform/internal/control_support.h"
#include "platform/wnd/message_box.h"

using namespace control_support;

namespace {

constexpr int kMessageSize = 128;

std::string WindowText(HWND control) {
    int length = static_cast<int>(::SendMessage(control, WM_GETTEXTLENGTH, 0, 0));
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    int copied = static_cast<int>(
        ::SendMessage(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
    text.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return text;
}

void CopyTextInto(char* buffer, int size, const std::string& text) {
    if (buffer && size > 0) CopyBounded(buffer, static_cast<std::size_t>(size), text.data(), text.size());
}

std::string Bounded(const char* buffer, int size) {
    if (!buffer || size <= 0) return std::string();
    return std::string(buffer, strnlen(buffer, static_cast<std::size_t>(size)));
}

bool IsEditClass(HWND control) {
    CWnd* wnd = CWnd::FromHandle(control);
    if (!wnd) return false;
    QString kind = QString::fromStdString(wnd->GetClassName());
    return kind.compare("EDIT", Qt::CaseInsensitive) == 0 || kind.startsWith("RichEdit", Qt::CaseInsensitive);
}

/// A failed validation: the warning box over the dialog, then the focus back to the control.
void FailWith(CDataExchange* dx, const char* text) {
    MessageBox(dx->m_pDlgWnd ? dx->m_pDlgWnd->GetSafeHwnd() : nullptr, text, nullptr,
               MB_OK | MB_ICONEXCLAMATION);
    dx->Fail();
}

bool ParseInt(const std::string& text, int* value) {
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    long parsed = std::strtol(start, &end, 10);
    if (end == start || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) return false;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end != '\0') return false;
    *value = static_cast<int>(parsed);
    return true;
}

bool IsRadio(HWND control) {
    CWnd* wnd = CWnd::FromHandle(control);
    if (!wnd || QString::fromStdString(wnd->GetClassName()).compare("BUTTON", Qt::CaseInsensitive) != 0)
        return false;
    DWORD kind = wnd->GetStyle() & BS_TYPEMASK;
    return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

/// The radio buttons of the group that begins with `first`: it and the following siblings up to
/// the next control with WS_GROUP.
std::vector<HWND> RadioGroup(HWND first) {
    std::vector<HWND> group;
    QWidget* start = WidgetFromHwnd(first);
    QWidget* parent = start->parentWidget();
    if (!parent) return group;
    bool inside = false;
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget) continue;
        if (widget == start)
            inside = true;
        else if (inside && (StyleOf(widget) & WS_GROUP))
            break;
        if (inside && IsRadio(Hwnd(widget))) group.push_back(Hwnd(widget));
    }
    return group;
}

}  // namespace

CDataExchange::CDataExchange(CWnd* dialog, BOOL saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

HWND CDataExchange::PrepareCtrl(int id) {
    m_lastControl = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->GetSafeHwnd(), id) : nullptr;
    m_lastWasEdit = FALSE;
    return m_lastControl;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
    HWND control = PrepareCtrl(id);
    m_lastWasEdit = control != nullptr;
    return control;
}

void CDataExchange::Fail() {
    m_failed = TRUE;
    if (!m_lastControl) return;
    ::SetFocus(m_lastControl);
    if (m_lastWasEdit) ::SendMessage(m_lastControl, EM_SETSEL, 0, -1);
}

void DDX_Text(CDataExchange* dx, int id, char* buffer, int size) {
    if (dx->Failed() || !buffer || size <= 0) return;
    HWND control = dx->PrepareEditCtrl(id);
    if (!control) return;
    if (dx->m_bSaveAndValidate) {
        CopyTextInto(buffer, size, WindowText(control));
    } else {
        std::string text = Bounded(buffer, size);
        ::SetWindowText(control, text.c_str());
    }
}

void DDX_Text(CDataExchange* dx, int id, std::string& value) {
    if (dx->Failed()) return;
    HWND control = dx->PrepareEditCtrl(id);
    if (!control) return;
    if (dx->m_bSaveAndValidate)
        value = WindowText(control);
    else
        ::SetWindowText(control, value.c_str());
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
    if (dx->Failed()) return;
    HWND control = dx->PrepareEditCtrl(id);
    if (!control) return;
    if (!dx->m_bSaveAndValidate) {
        ::SetWindowText(control, std::to_string(value).c_str());
        return;
    }
    int parsed = 0;
    if (!ParseInt(WindowText(control), &parsed)) {
        FailWith(dx, "Please enter an integer.");
        return;
    }
    value = parsed;
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    if (dx->Failed()) return;
    HWND control = dx->PrepareCtrl(id);
    if (!control) return;
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessage(control, BM_GETCHECK, 0, 0));
    else
        ::SendMessage(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
    if (dx->Failed()) return;
    HWND first = dx->PrepareCtrl(id);
    if (!first) return;
    std::vector<HWND> group = RadioGroup(first);
    if (dx->m_bSaveAndValidate) value = -1;
    for (std::size_t i = 0; i < group.size(); ++i) {
        const int index = static_cast<int>(i);
        if (dx->m_bSaveAndValidate) {
            if (::SendMessage(group[i], BM_GETCHECK, 0, 0) == BST_CHECKED && value == -1) value = index;
        } else {
            ::SendMessage(group[i], BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
    if (dx->Failed()) return;
    HWND control = dx->PrepareCtrl(id);
    if (!control) return;
    if (dx->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(control, LB_GETCURSEL, 0, 0));
    else
        ::SendMessage(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_LBString(CDataExchange* dx, int id, std::string& value) {
    if (dx->Failed()) return;
    HWND control = dx->PrepareCtrl(id);
    if (!control) return;
    if (!dx->m_bSaveAndValidate) {
        ::SendMessage(control, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                      reinterpret_cast<LPARAM>(value.c_str()));
        return;
    }
    value.clear();
    int index = static_cast<int>(::SendMessage(control, LB_GETCURSEL, 0, 0));
    if (index == LB_ERR) return;
    int length = static_cast<int>(::SendMessage(control, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0));
    if (length <= 0) return;
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    ::SendMessage(control, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    value = text;
}

void DDX_LBString(CDataExchange* dx, int id, char* buffer, int size) {
    if (dx->Failed() || !buffer || size <= 0) return;
    std::string value = Bounded(buffer, size);
    DDX_LBString(dx, id, value);
    if (dx->m_bSaveAndValidate && !dx->Failed()) CopyTextInto(buffer, size, value);
}

void DDX_CBString(CDataExchange* dx, int id, std::string& value) {
    if (dx->Failed()) return;
    HWND control = dx->PrepareCtrl(id);
    if (!control) return;
    if (dx->m_bSaveAndValidate) {
        value = WindowText(control);
        return;
    }
    LRESULT found = ::SendMessage(control, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                  reinterpret_cast<LPARAM>(value.c_str()));
    if (found == CB_ERR) ::SetWindowText(control, value.c_str());
}

void DDX_CBString(CDataExchange* dx, int id, char* buffer, int size) {
    if (dx->Failed() || !buffer || size <= 0) return;
    std::string value = Bounded(buffer, size);
    DDX_CBString(dx, id, value);
    if (dx->m_bSaveAndValidate && !dx->Failed()) CopyTextInto(buffer, size, value);
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
    if (dx->Failed()) return;
    HWND control = dx->PrepareCtrl(id);
    if (!control) return;
    if (dx->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(control, CB_GETCURSEL, 0, 0));
    else
        ::SendMessage(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    if (dx->Failed() || control.GetSafeHwnd()) return;
    HWND item = dx->PrepareCtrl(id);
    if (item) control.SubclassWindow(item);
}

void DDV_MaxChars(CDataExchange* dx, const std::string& value, int maxChars) {
    if (dx->Failed()) return;
    HWND control = dx->LastControl();
    if (!dx->m_bSaveAndValidate) {
        if (control && IsEditClass(control))
            ::SendMessage(control, EM_LIMITTEXT, static_cast<WPARAM>(maxChars), 0);
        return;
    }
    if (static_cast<int>(value.size()) <= maxChars) return;
    char message[kMessageSize];
    std::snprintf(message, sizeof message, "Enter no more than %d characters.", maxChars);
    FailWith(dx, message);
}

void DDV_MaxChars(CDataExchange* dx, const char* value, int maxChars) {
    DDV_MaxChars(dx, std::string(value ? value : ""), maxChars);
}
