// CButton and the "BUTTON" window class: push buttons over QPushButton, check boxes over
// QCheckBox, radio buttons over QRadioButton, group boxes over QGroupBox, and owner-drawn buttons
// over a QAbstractButton that paints only what its parent draws for it.
#include "platform/controls/button.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QPaintEvent>
#include <QPushButton>
#include <QRadioButton>

#include "platform/internal/control_classes.h"
#include "platform/internal/control_support.h"
#include "platform/internal/owner_draw.h"
#include "platform/internal/qt_handles.h"
#include "platform/internal/qt_icon.h"
#include "platform/internal/window_factory.h"

using namespace control_support;

namespace {

enum : UINT { BST_PUSHED_FLAG = 0x0004, BST_FOCUS_FLAG = 0x0008 };

// The kinds are numbers and not flags, so they are compared whole after masking. BS_OWNERDRAW
// (0x000B) holds every bit of BS_AUTORADIOBUTTON (0x0009), and a bit test would take one for the
// other.
DWORD KindOf(DWORD style) {
    return style & BS_TYPEMASK;
}

/// The property that holds the icon handle of a BS_ICON button.
constexpr char kIconProperty[] = "zeltoIcon";

// BS_ICON counts for push buttons alone; on a check box or radio button it is ignored. StyleOf
// reads the window's record, so this cannot be used while the widget is still being created.
bool ShowsIcon(const QAbstractButton* button) {
    return dynamic_cast<const QPushButton*>(button) && (StyleOf(button) & BS_ICON);
}

/// Texts keep the caller's spelling ("&Send"); the widget shows the mnemonic as Qt does. An icon
/// button keeps its text as its accessible name, where readers of the widget find it.
void SetButtonText(QAbstractButton* button, const std::string& text) {
    if (ShowsIcon(button)) {
        button->setAccessibleName(QStringFromAnsi(text.c_str()));
        button->setText(QString());
        return;
    }
    button->setText(QStringFromAnsi(text.c_str()));
}

QString ButtonText(const QAbstractButton* button) {
    return ShowsIcon(button) ? button->accessibleName() : button->text();
}

// A button that never had an icon lacks the property; the invalid QVariant converts to 0, a NULL
// handle.
HICON IconOf(const QAbstractButton* button) {
    return reinterpret_cast<HICON>(button->property(kIconProperty).value<quintptr>());
}

// Remembers the handle for IconOf and turns its picture into a QIcon at once. A handle without a
// picture clears the icon and leaves the icon size alone. The handle shown before goes back to the
// caller; it is not destroyed here.
HICON SetIconOf(QAbstractButton* button, HICON icon) {
    HICON previous = IconOf(button);
    button->setProperty(kIconProperty, QVariant::fromValue(reinterpret_cast<quintptr>(icon)));
    const QImage image = IconImage(icon);
    button->setIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
    if (!image.isNull()) button->setIconSize(image.size());
    return previous;
}

/// Check boxes and radio buttons change their state themselves only with the automatic styles.
class CheckBoxWidget : public QCheckBox {
public:
    CheckBoxWidget(QWidget* parent, bool automatic) : QCheckBox(parent), m_automatic(automatic) {}

protected:
    /// The window system's cycle: unchecked, checked, indeterminate (three-state boxes), unchecked.
    void nextCheckState() override {
        // The click still goes out as BN_CLICKED, since Qt emits clicked whatever happens here;
        // the parent can then set a new state with BM_SETCHECK.
        if (!m_automatic) return;
        if (!isTristate()) {
            QCheckBox::nextCheckState();
            return;
        }
        // Qt's own three-state step goes from unchecked to partially checked to checked, so the
        // order is spelled out here.
        switch (checkState()) {
            case Qt::Unchecked:
                setCheckState(Qt::Checked);
                break;
            case Qt::Checked:
                setCheckState(Qt::PartiallyChecked);
                break;
            default:
                setCheckState(Qt::Unchecked);
                break;
        }
    }

private:
    bool m_automatic;
};

class RadioButtonWidget : public QRadioButton {
public:
    RadioButtonWidget(QWidget* parent, bool automatic) : QRadioButton(parent), m_automatic(automatic) {
        // Qt's exclusivity would span all radio buttons of the parent, ignoring WS_GROUP, and
        // would refuse to uncheck the checked one, which both BM_SETCHECK and UncheckGroupSiblings
        // need to do.
        setAutoExclusive(false);
    }

protected:
    void nextCheckState() override {
        if (!m_automatic) return;
        // Sets rather than toggles: a second click on a checked radio button leaves it checked. Qt
        // calls this before it emits clicked, so the parent finds the group already settled when
        // BN_CLICKED arrives.
        setChecked(true);
        UncheckGroupSiblings();
    }

private:
    /// An automatic radio button clears the others of its group: the radio buttons among its
    /// siblings between the WS_GROUP controls before and after it.
    void UncheckGroupSiblings() {
        QWidget* parent = parentWidget();
        if (!parent) return;
        QList<QWidget*> siblings = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        qsizetype self = siblings.indexOf(this);
        // Example: siblings A (WS_GROUP), B, C, D (WS_GROUP) and a click on C. self is 2, first
        // walks back to 0, and the loop clears A and B and stops at D.
        qsizetype first = self;
        while (first > 0 && !(StyleOf(siblings[first]) & WS_GROUP)) --first;
        for (qsizetype i = first; i < siblings.size(); ++i) {
            // Only a WS_GROUP after this button ends the group; its own flag, or that of the
            // control the walk stopped at, marks the start.
            if (i > self && (StyleOf(siblings[i]) & WS_GROUP)) break;
            auto* radio = dynamic_cast<RadioButtonWidget*>(siblings[i]);
            // setChecked emits no clicked signal, so the cleared buttons send the parent no
            // BN_CLICKED.
            if (radio && radio != this) radio->setChecked(false);
        }
    }

    bool m_automatic;
};

/// An owner-drawn button: a button that is pressed and clicked like any other, whose pictures
/// come from the parent's WM_DRAWITEM.
class OwnerDrawButton : public QAbstractButton {
public:
    explicit OwnerDrawButton(QWidget* parent) : QAbstractButton(parent) {
        setFocusPolicy(Qt::StrongFocus);
        connect(this, &QAbstractButton::pressed, this, [this] { Draw(ODA_SELECT); });
        connect(this, &QAbstractButton::released, this, [this] { Draw(ODA_SELECT); });
    }

    // Reads the widget's state at the moment of the call, so it must run after the state has
    // changed. action only says why; the owner gets the full state and the whole rectangle each
    // time.
    void Draw(UINT action) {
        UINT state = 0;
        if (isDown()) state |= ODS_SELECTED;
        if (hasFocus()) state |= ODS_FOCUS;
        if (!isEnabled()) state |= ODS_DISABLED;
        SendDrawItem(this, ODT_BUTTON, 0, action, state, rect(), 0);
    }

protected:
    // the surface shows what the owner drew; WM_PAINT draws it (ButtonProc)
    void paintEvent(QPaintEvent*) override {}
    void changeEvent(QEvent* event) override {
        // The surface keeps the last picture; without this, a button just enabled or disabled
        // would still show its former state.
        if (event->type() == QEvent::EnabledChange) ::InvalidateRect(Hwnd(this), nullptr, TRUE);
        QAbstractButton::changeEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override {
        QAbstractButton::focusInEvent(event);
        Draw(ODA_FOCUS);
    }
    void focusOutEvent(QFocusEvent* event) override {
        QAbstractButton::focusOutEvent(event);
        Draw(ODA_FOCUS);
    }
};

// Picks the widget class from the kind, once for the window's life: BM_SETSTYLE later changes only
// a push button's default mark. Kinds not listed, BS_PUSHBUTTON among them, become push buttons.
QAbstractButton* MakeButton(const WindowCreateArgs& args) {
    QWidget* parent = args.parent;
    const DWORD style = args.style;
    switch (KindOf(style)) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE: {
            auto* box = new CheckBoxWidget(
                parent, KindOf(style) == BS_AUTOCHECKBOX || KindOf(style) == BS_AUTO3STATE);
            box->setTristate(KindOf(style) == BS_3STATE || KindOf(style) == BS_AUTO3STATE);
            return box;
        }
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return new RadioButtonWidget(parent, KindOf(style) == BS_AUTORADIOBUTTON);
        case BS_OWNERDRAW: {
            MarkOwnerDrawn(args);
            return new OwnerDrawButton(parent);
        }
        default: {
            auto* push = new QPushButton(parent);
            push->setDefault(KindOf(style) == BS_DEFPUSHBUTTON);
            return push;
        }
    }
}

QWidget* CreateButtonWidget(const WindowCreateArgs& args) {
    if (KindOf(args.style) == BS_GROUPBOX) {
        auto* group = new QGroupBox(QStringFromAnsi(args.text), args.parent);
        // Controls framed by a group box can be its siblings and lie beneath it, so mouse events
        // must pass through the frame to reach them.
        group->setAttribute(Qt::WA_TransparentForMouseEvents);
        group->setFocusPolicy(Qt::NoFocus);
        return group;
    }
    QAbstractButton* button = MakeButton(args);
    // the style is read back from the record, which does not exist yet
    if (KindOf(args.style) <= BS_DEFPUSHBUTTON && (args.style & BS_ICON))
        button->setAccessibleName(QStringFromAnsi(args.text ? args.text : ""));
    else
        SetButtonText(button, args.text ? args.text : "");
    // Without WS_TABSTOP the button takes the focus from the mouse but is passed over by Tab.
    // Owner-drawn buttons keep the policy their constructor set.
    if (!(args.style & WS_TABSTOP) && KindOf(args.style) != BS_OWNERDRAW)
        button->setFocusPolicy(Qt::ClickFocus);
    // This one connection serves mouse, keyboard and BM_CLICK alike. An automatic button has
    // already changed its check state when it fires.
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [button] { NotifyParent(button, BN_CLICKED); });
    return button;
}

int CheckOf(const QAbstractButton* button) {
    if (auto* box = dynamic_cast<const QCheckBox*>(button)) {
        switch (box->checkState()) {
            case Qt::Checked:
                return BST_CHECKED;
            case Qt::PartiallyChecked:
                return BST_INDETERMINATE;
            default:
                return BST_UNCHECKED;
        }
    }
    return button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

// Values other than BST_CHECKED and BST_INDETERMINATE uncheck, and on a radio button
// BST_INDETERMINATE does too. This sidesteps nextCheckState: no BN_CLICKED goes out and the other
// radio buttons of the group stay as they are, so a caller moving the mark must clear the old one
// itself.
void SetCheckOf(QAbstractButton* button, WPARAM check) {
    if (auto* box = dynamic_cast<QCheckBox*>(button)) {
        box->setCheckState(check == BST_CHECKED         ? Qt::Checked
                           : check == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                        : Qt::Unchecked);
    } else if (button->isCheckable()) {
        button->setChecked(check == BST_CHECKED);
    }
}

bool GroupBoxProc(QGroupBox* group, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
        case WM_SETTEXT:
            group->setTitle(QStringFromAnsi(reinterpret_cast<const char*>(lParam)));
            *result = TRUE;
            return true;
        case WM_GETTEXT:
            *result = CopyTextOut(AnsiFromQString(group->title()), wParam, lParam);
            return true;
        case WM_GETTEXTLENGTH:
            *result = group->title().size();
            return true;
        default:
            return false;
    }
}

// True means *result holds the answer; false means the message was not handled here. Fonts come
// first because group boxes and buttons share them; group boxes branch off next because QGroupBox
// is no QAbstractButton.
bool ButtonProc(QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (SetFontMessage(widget, message, wParam, result)) return true;
    if (auto* group = dynamic_cast<QGroupBox*>(widget))
        return GroupBoxProc(group, message, wParam, lParam, result);
    auto* button = dynamic_cast<QAbstractButton*>(widget);
    if (!button) return false;
    switch (message) {
        case WM_SETTEXT:
            SetButtonText(button, TextArg(lParam));
            *result = TRUE;
            return true;
        case WM_GETTEXT:
            *result = CopyTextOut(AnsiFromQString(ButtonText(button)), wParam, lParam);
            return true;
        case WM_GETTEXTLENGTH:
            *result = ButtonText(button).size();
            return true;
        // Picture kinds other than icons answer 0 and change nothing.
        case BM_SETIMAGE:
            *result = wParam == IMAGE_ICON
                          ? reinterpret_cast<LRESULT>(SetIconOf(button, reinterpret_cast<HICON>(lParam)))
                          : 0;
            return true;
        case BM_GETIMAGE:
            *result = wParam == IMAGE_ICON ? reinterpret_cast<LRESULT>(IconOf(button)) : 0;
            return true;
        case BM_GETCHECK:
            *result = CheckOf(button);
            return true;
        case BM_SETCHECK:
            SetCheckOf(button, wParam);
            *result = 0;
            return true;
        case BM_GETSTATE:
            *result = CheckOf(button);
            // Both flags lie above the check values 0 to 2, so they can be added by OR. Example: a
            // checked box held down with the focus answers 1 | 4 | 8 = 13.
            if (button->isDown()) *result |= BST_PUSHED_FLAG;
            if (button->hasFocus()) *result |= BST_FOCUS_FLAG;
            return true;
        case BM_SETSTATE:
            // setDown emits no pressed or released signal, so an owner-drawn button has to be told
            // to draw here. Comparing first spares the owner a drawing when nothing changes.
            if (button->isDown() != (wParam != 0)) {
                button->setDown(wParam != 0);
                if (auto* owner = dynamic_cast<OwnerDrawButton*>(button)) owner->Draw(ODA_SELECT);
            }
            *result = 0;
            return true;
        case BM_SETSTYLE:
            if (auto* push = dynamic_cast<QPushButton*>(button))
                push->setDefault(KindOf(wParam) == BS_DEFPUSHBUTTON);
            if (LOWORD(lParam)) button->update();
            *result = 0;
            return true;
        case WM_PAINT: {
            auto* owner = dynamic_cast<OwnerDrawButton*>(button);
            if (!owner) return false;
            owner->Draw(ODA_DRAWENTIRE);
            *result = 0;
            return true;
        }
        case BM_CLICK:
            // click runs the whole cycle, including nextCheckState and BN_CLICKED, before it
            // returns.
            if (button->isEnabled()) button->click();
            *result = 0;
            return true;
        default:
            return false;
    }
}

}  // namespace

void RegisterButtonClass() {
    RegisterWindowFactory("BUTTON", CreateButtonWidget, ButtonProc);
}

CButton::~CButton() = default;

BOOL CButton::Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    RegisterControlClasses();
    return CWnd::Create("BUTTON", caption, style, rect, parent, id);
}

// The check state lives in the widget alone, so it is asked for by message; the const_cast is
// there because SendMessage is not const.
int CButton::GetCheck() const {
    return static_cast<int>(const_cast<CButton*>(this)->SendMessage(BM_GETCHECK));
}

void CButton::SetCheck(int check) {
    SendMessage(BM_SETCHECK, static_cast<WPARAM>(check));
}

UINT CButton::GetState() const {
    return static_cast<UINT>(const_cast<CButton*>(this)->SendMessage(BM_GETSTATE));
}

HICON CButton::SetIcon(HICON icon) {
    return reinterpret_cast<HICON>(SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)));
}

HICON CButton::GetIcon() const {
    return reinterpret_cast<HICON>(const_cast<CButton*>(this)->SendMessage(BM_GETIMAGE, IMAGE_ICON));
}

void CButton::DrawItem(DRAWITEMSTRUCT* /*drawItem*/) {}

// Takes the reflected WM_DRAWITEM and hands it to DrawItem; other messages go to the base class.
// result may be NULL. The answer is TRUE even when DrawItem is the empty default.
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, result);
    DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    if (result) *result = TRUE;
    return TRUE;
}
