// CDialog and the "#32770" window class: dialogs built from templates, run modeless or in a
// nested modal loop.
#include "platform/wnd/dialog.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QScreen>
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/controls/button.h"
#include "platform/controls/combo_box.h"
#include "platform/controls/edit.h"
#include "platform/controls/list_box.h"
#include "platform/internal/activation.h"
#include "platform/internal/control_classes.h"
#include "platform/internal/control_support.h"
#include "platform/internal/qt_handles.h"
#include "platform/internal/window_factory.h"
#include "platform/internal/window_record.h"
#include "platform/wnd/data_exchange.h"
#include "platform/wnd/message_pump.h"

using namespace control_support;

namespace {

constexpr char kDialogClass[] = "#32770";
constexpr int kClassicBaseX = 6;
constexpr int kClassicBaseY = 13;
constexpr int kUnitsPerBaseX = 4;
constexpr int kUnitsPerBaseY = 8;
constexpr int kScreenDpi = 96;
constexpr int kPointsPerInch = 72;
constexpr int kTenths = 10;
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kAlphabetHalf = 26;

/// a * b / c rounded to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c) {
    long long product = static_cast<long long>(a) * b;
    long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : -((-product + half) / c));
}

bool IsClassicDialogFont(const char* name, int pointSize) {
    return name && pointSize == 8 &&
           (QString::fromLatin1(name).compare("MS Sans Serif", Qt::CaseInsensitive) == 0 ||
            QString::fromLatin1(name).compare("MS Shell Dlg", Qt::CaseInsensitive) == 0);
}

QFont DialogFont(const char* name, int pointSize) {
    QFont font(QStringFromAnsi(name && *name ? name : "MS Sans Serif"));
    font.setPixelSize(MulDiv(pointSize > 0 ? pointSize : 8, kScreenDpi, kPointsPerInch));
    return font;
}

bool SameClass(const char* a, const char* b) {
    return a && b && QString::fromLatin1(a).compare(b, Qt::CaseInsensitive) == 0;
}

/// Enter in a dialog: the default button's command, unless that button is disabled or hidden.
void PressDefaultButton(HWND dialog) {
    DWORD answer = static_cast<DWORD>(::SendMessage(dialog, DM_GETDEFID, 0, 0));
    UINT id = HIWORD(answer) == DC_HASDEFID ? LOWORD(answer) : static_cast<UINT>(IDOK);
    HWND button = ::GetDlgItem(dialog, static_cast<int>(id));
    if (button && (!::IsWindowEnabled(button) || !::IsWindowVisible(button))) return;
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<int>(id), BN_CLICKED),
                  reinterpret_cast<LPARAM>(button));
}

/// Escape and the close box: IDCANCEL, unless the Cancel button is disabled.
void PressCancelButton(HWND dialog) {
    HWND button = ::GetDlgItem(dialog, IDCANCEL);
    if (button && !::IsWindowEnabled(button)) return;
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

/// A top-level dialog: Enter and Escape that no control took are the dialog's.
class PopupDialogWidget : public QDialog {
public:
    PopupDialogWidget(QWidget* parent, DWORD style) : QDialog(parent) {
        if (!(style & WS_CAPTION)) setWindowFlag(Qt::FramelessWindowHint);
        if (!(style & WS_SYSMENU)) setWindowFlag(Qt::WindowCloseButtonHint, false);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                PressDefaultButton(Hwnd(this));
                return;
            case Qt::Key_Escape:
                PressCancelButton(Hwnd(this));
                return;
            default:
                QWidget::keyPressEvent(event);
        }
    }
};

QWidget* CreateDialogWidget(const WindowCreateArgs& args) {
    if (args.style & WS_CHILD) return new QWidget(args.parent);
    auto* dialog = new PopupDialogWidget(args.parent, args.style);
    dialog->setWindowTitle(QStringFromAnsi(args.text));
    return dialog;
}

/// The default button of a dialog without a CDialog object: its BS_DEFPUSHBUTTON, else IDOK.
bool DialogProc(QWidget* widget, UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
    if (SetFontMessage(widget, message, wParam, result)) return true;
    if (message == WM_SETFOCUS) {
        // the focus given to a dialog goes on to its control that had it last, else to its first
        // tab stop; a dialog of an inactive window is activated by that
        QWidget* last = widget->focusWidget();
        WindowRecord* record = last && widget->isAncestorOf(last) ? WindowRecord::Nearest(last) : nullptr;
        HWND control =
            record && record->widget() != widget ? record->hwnd() : FirstTabStop(HwndFromWidget(widget));
        ::SetFocus(control ? control : HwndFromWidget(widget));
        *result = 0;
        return true;
    }
    if (message != DM_GETDEFID) return false;
    UINT id = IDOK;
    for (QObject* child : widget->children()) {
        auto* control = qobject_cast<QWidget*>(child);
        WindowRecord* record = control ? WindowRecord::Find(control) : nullptr;
        if (record && SameClass(record->className.c_str(), "BUTTON") &&
            (record->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            id = record->id;
            break;
        }
    }
    *result = MAKELPARAM(static_cast<int>(id), DC_HASDEFID);
    return true;
}

/// A combo box or list box item's text is its list: one entry a line.
void AddInitialEntries(HWND control, const char* kind, const char* text) {
    const UINT add =
        SameClass(kind, "COMBOBOX") ? static_cast<UINT>(CB_ADDSTRING) : static_cast<UINT>(LB_ADDSTRING);
    std::string entries = text;
    std::size_t start = 0;
    while (start < entries.size()) {
        std::size_t end = entries.find('\n', start);
        if (end == std::string::npos) end = entries.size();
        std::string entry = entries.substr(start, end - start);
        if (!entry.empty() && entry.back() == '\r') entry.pop_back();
        ::SendMessage(control, add, 0, reinterpret_cast<LPARAM>(entry.c_str()));
        start = end + 1;
    }
}

/// Where a pop-up dialog of a (client) size opens: centred over a window (or the screen without
/// one), else at its template place from the window's client corner. A centred dialog, whose
/// frame is taken to be like the window's, stays on the screen.
QPoint PopupOrigin(const QWidget* over, QPoint templatePlace, QSize size, bool centred) {
    QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
    const QRect desk = screen ? screen->availableGeometry() : QRect();
    if (!centred) return templatePlace + (over ? over->geometry().topLeft() : desk.topLeft());
    const QRect area = over ? over->frameGeometry() : desk;
    const QSize outer = over ? size + (over->frameGeometry().size() - over->geometry().size()) : size;
    QPoint origin(area.left() + (area.width() - outer.width()) / 2,
                  area.top() + (area.height() - outer.height()) / 2);
    if (desk.isEmpty()) return origin;
    origin.setX(std::max(desk.left(), std::min(origin.x(), desk.right() + 1 - outer.width())));
    origin.setY(std::max(desk.top(), std::min(origin.y(), desk.bottom() + 1 - outer.height())));
    return origin;
}

/// A pop-up centred on the mouse pointer, kept on the pointer's screen.
QPoint PointerOrigin(QSize size) {
    const QPoint pointer = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(pointer);
    if (!screen) screen = QGuiApplication::primaryScreen();
    QPoint origin = pointer - QPoint(size.width() / 2, size.height() / 2);
    if (!screen) return origin;
    const QRect desk = screen->availableGeometry();
    origin.setX(std::max(desk.left(), std::min(origin.x(), desk.right() + 1 - size.width())));
    origin.setY(std::max(desk.top(), std::min(origin.y(), desk.bottom() + 1 - size.height())));
    return origin;
}

bool HasInitialList(const char* kind) {
    return SameClass(kind, "COMBOBOX") || SameClass(kind, "LISTBOX");
}

}  // namespace

void RegisterDialogClass() {
    // the classic dialog faces, in the look-alike faces this system has
    for (const char* face : {"MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2"}) {
        QFont::insertSubstitutions(QString::fromLatin1(face),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    }
    WindowClassInfo info;
    info.factory = CreateDialogWidget;
    info.proc = DialogProc;
    info.plain = true;
    QColor face = QApplication::palette().color(QPalette::Window);
    info.background = RGB(face.red(), face.green(), face.blue());
    RegisterWindowClassInfo(kDialogClass, info);
}

CDialog::CDialog() = default;

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() = default;

CSize CDialog::BaseUnitsOf(const char* fontName, int pointSize) {
    if (IsClassicDialogFont(fontName, pointSize)) return CSize(kClassicBaseX, kClassicBaseY);
    QFontMetrics metrics(DialogFont(fontName, pointSize));
    int width = static_cast<int>(metrics.horizontalAdvance(QString::fromLatin1(kAlphabet)));
    return CSize((width / kAlphabetHalf + 1) / 2, metrics.height());
}

CRect CDialog::DialogUnitsToPixels(const RECT& units, CSize baseUnits) {
    return CRect(MulDiv(units.left, baseUnits.cx, kUnitsPerBaseX),
                 MulDiv(units.top, baseUnits.cy, kUnitsPerBaseY),
                 MulDiv(units.right, baseUnits.cx, kUnitsPerBaseX),
                 MulDiv(units.bottom, baseUnits.cy, kUnitsPerBaseY));
}

void CDialog::MapDialogRect(RECT* rect) const {
    if (rect) *rect = DialogUnitsToPixels(*rect, m_baseUnits);
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    RegisterControlClasses();
    m_nIDTemplate = templateId;
    m_pParentWnd = parent;
    const DialogTemplate* dialogTemplate = FindDialogTemplate(templateId);
    if (!dialogTemplate || m_hWnd) return FALSE;
    m_modal = false;
    m_ended = false;
    if (!CreateFromTemplate(*dialogTemplate, parent)) return FALSE;
    Initialise();
    if (::IsWindow(m_hWnd) && (dialogTemplate->style & WS_VISIBLE)) ShowAndFocus();
    return ::IsWindow(m_hWnd);
}

BOOL CDialog::InitModalIndirect(const DialogTemplate* dialogTemplate, CWnd* parent) {
    m_lpDialogTemplate = dialogTemplate;
    if (parent) m_pParentWnd = parent;
    return dialogTemplate != nullptr;
}

int CDialog::DoModal() {
    RegisterControlClasses();
    const DialogTemplate* dialogTemplate =
        m_lpDialogTemplate ? m_lpDialogTemplate : FindDialogTemplate(m_nIDTemplate);
    if (!dialogTemplate || m_hWnd) return -1;
    m_modal = true;
    m_ended = false;
    m_result = IDCANCEL;
    if (!CreateFromTemplate(*dialogTemplate, m_pParentWnd)) {
        m_modal = false;
        return -1;
    }
    // modal to the owner's window, or to the whole application without one
    const HWND self = m_hWnd;
    WidgetFromHwnd(self)->setWindowModality(m_pParentWnd ? Qt::WindowModal : Qt::ApplicationModal);
    // initialise, show and wait in a nested loop until EndDialog (or the window is gone)
    Initialise();
    if (!m_ended && ::IsWindow(self)) {
        ShowAndFocus();
        RunModalLoop([this, self] { return m_ended || !::IsWindow(self); });
    }
    // the window goes; the result stays
    const int result = m_result;
    if (::IsWindow(self)) {
        ::ShowWindow(self, SW_HIDE);
        ::DestroyWindow(self);
    }
    m_modal = false;
    return result;
}

void CDialog::EndDialog(int result) {
    m_result = result;
    m_ended = true;
    if (!m_modal && m_hWnd) ::ShowWindow(m_hWnd, SW_HIDE);
}

BOOL CDialog::CreateFromTemplate(const DialogTemplate& dialogTemplate, CWnd* parent) {
    // the dialog's box in pixels: a child at its place in the parent; a pop-up with an owner
    // centred over it (DS_CENTER) or at its place from the owner's corner; a pop-up without one
    // centred over the application's active window, which it then belongs to for the desktop
    m_baseUnits = BaseUnitsOf(dialogTemplate.fontName, dialogTemplate.fontSize);
    const int width = MulDiv(dialogTemplate.cx, m_baseUnits.cx, kUnitsPerBaseX);
    const int height = MulDiv(dialogTemplate.cy, m_baseUnits.cy, kUnitsPerBaseY);
    QPoint origin(MulDiv(dialogTemplate.x, m_baseUnits.cx, kUnitsPerBaseX),
                  MulDiv(dialogTemplate.y, m_baseUnits.cy, kUnitsPerBaseY));
    const DWORD style = dialogTemplate.style & ~WS_VISIBLE;
    QWidget* openedOver = nullptr;
    if (!(style & WS_CHILD)) {
        QWidget* owner =
            parent && parent->GetSafeHwnd() ? WidgetFromHwnd(parent->GetSafeHwnd())->window() : nullptr;
        if (!owner) openedOver = ActiveTopLevel();
        if (dialogTemplate.style & DS_CENTERMOUSE)
            origin = PointerOrigin(QSize(width, height));
        else
            origin = PopupOrigin(owner ? owner : openedOver, origin, QSize(width, height),
                                 !owner || (dialogTemplate.style & DS_CENTER));
    }
    CRect rect(origin.x(), origin.y(), origin.x() + width, origin.y() + height);
    if (!CreateEx(dialogTemplate.exStyle, kDialogClass, dialogTemplate.caption, style, rect, parent, 0))
        return FALSE;
    if (openedOver) SetTransientParent(WidgetFromHwnd(m_hWnd), openedOver);

    // the template's font for the dialog and each of its controls
    m_font.DeleteObject();
    m_font.CreatePointFont(
        (dialogTemplate.fontSize > 0 ? dialogTemplate.fontSize : 8) * kTenths,
        dialogTemplate.fontName && *dialogTemplate.fontName ? dialogTemplate.fontName : "MS Sans Serif");
    SetFont(&m_font, FALSE);
    CreateControls(dialogTemplate);
    return ::IsWindow(m_hWnd);
}

void CDialog::CreateControls(const DialogTemplate& dialogTemplate) {
    m_defId = IDOK;
    for (std::size_t i = 0; i < dialogTemplate.itemCount; ++i) {
        const DialogItem& item = dialogTemplate.items[i];
        const int x = MulDiv(item.x, m_baseUnits.cx, kUnitsPerBaseX);
        const int y = MulDiv(item.y, m_baseUnits.cy, kUnitsPerBaseY);
        const int cx = MulDiv(item.cx, m_baseUnits.cx, kUnitsPerBaseX);
        const int cy = MulDiv(item.cy, m_baseUnits.cy, kUnitsPerBaseY);
        const bool listed = HasInitialList(item.kind);
        HWND control =
            ::CreateWindowEx(item.exStyle, item.kind, listed ? nullptr : item.text, item.style | WS_CHILD, x,
                             y, cx, cy, m_hWnd, static_cast<UINT>(item.id));
        if (!control) continue;
        FromHandle(control)->SetFont(&m_font, FALSE);
        if (listed && item.text && *item.text) AddInitialEntries(control, item.kind, item.text);
        if (SameClass(item.kind, "BUTTON") && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            m_defId = static_cast<UINT>(item.id);
        }
    }
}

void CDialog::Initialise() {
    const HWND self = m_hWnd;
    HWND first = FirstTabStop(self);
    LRESULT focusFirst = ::SendMessage(self, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), 0);
    if (!::IsWindow(self)) return;
    first = FirstTabStop(self);
    if (focusFirst && first) GotoDlgCtrl(FromHandle(first));
}

void CDialog::ShowAndFocus() {
    QWidget* widget = WidgetFromHwnd(m_hWnd);
    QWidget* focus = widget->focusWidget();
    ::ShowWindow(m_hWnd, SW_SHOW);
    if (!widget->isWindow()) return;
    ActivateTopLevel(widget);
    // the focus given while the dialog was hidden goes to its control now
    if (focus && widget->isAncestorOf(focus)) focus->setFocus(Qt::OtherFocusReason);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    return exchange.Failed() ? FALSE : TRUE;
}

void CDialog::GotoDlgCtrl(CWnd* control) {
    if (!control || !control->GetSafeHwnd()) return;
    ::SetFocus(control->GetSafeHwnd());
    std::string kind = control->GetClassName();
    if (SameClass(kind.c_str(), "EDIT") || SameClass(kind.c_str(), "RichEdit")) {
        ::SendMessage(control->GetSafeHwnd(), EM_SETSEL, 0, -1);
    }
}

void CDialog::SetDefID(UINT id) {
    // the push button that was the default one looks ordinary again, the new one default
    auto restyle = [this](UINT buttonId, DWORD kind) {
        CWnd* button = GetDlgItem(static_cast<int>(buttonId));
        if (!button || !SameClass(button->GetClassName().c_str(), "BUTTON")) return;
        DWORD current = button->GetStyle() & BS_TYPEMASK;
        if (current != BS_PUSHBUTTON && current != BS_DEFPUSHBUTTON) return;
        button->ModifyStyle(BS_TYPEMASK, kind);
        button->SendMessage(BM_SETSTYLE, kind, MAKELPARAM(TRUE, 0));
    };
    if (m_defId != id) restyle(m_defId, BS_PUSHBUTTON);
    m_defId = id;
    restyle(id, BS_DEFPUSHBUTTON);
}

DWORD CDialog::GetDefID() const {
    return static_cast<DWORD>(MAKELPARAM(static_cast<int>(m_defId), DC_HASDEFID));
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            return OnInitDialog();
        case DM_GETDEFID:
            return static_cast<LRESULT>(GetDefID());
        case DM_SETDEFID:
            SetDefID(static_cast<UINT>(wParam));
            return TRUE;
        default:
            return CWnd::WindowProc(message, wParam, lParam);
    }
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (CWnd::OnCommand(wParam, lParam)) return TRUE;
    // a button click, a menu command (0) or an accelerator (1) of OK and Cancel
    const UINT code = HIWORD(wParam);
    if (code != BN_CLICKED && !(lParam == 0 && code == 1)) return FALSE;
    switch (LOWORD(wParam)) {
        case IDOK:
            OnOK();
            return TRUE;
        case IDCANCEL:
            OnCancel();
            return TRUE;
        default:
            return FALSE;
    }
}

void CDialog::OnClose() {
    PressCancelButton(m_hWnd);
}
