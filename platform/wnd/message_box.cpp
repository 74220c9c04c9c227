// Message boxes over QMessageBox. The buttons carry the usual texts ("OK", "Cancel", "&Yes",
// "&No", "&Retry", "&Abort", "&Ignore") so that a test driver can find and press them.
#include "platform/wnd/message_box.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <vector>

#include "platform/app/win_app.h"
#include "platform/internal/activation.h"
#include "platform/internal/qt_handles.h"
#include "platform/wnd/message_pump.h"

namespace {

struct ButtonSpec {
    const char* text;
    int result;
    QMessageBox::ButtonRole role;
};

struct ButtonSet {
    UINT type;
    std::vector<ButtonSpec> buttons;
    /// The result of Escape and the close box; 0 when the box has no way out but its buttons.
    int escapeResult;
};

const std::vector<ButtonSet>& ButtonSets() {
    static const std::vector<ButtonSet> sets = {
        {MB_OK, {{"OK", IDOK, QMessageBox::AcceptRole}}, IDOK},
        {MB_OKCANCEL,
         {{"OK", IDOK, QMessageBox::AcceptRole}, {"Cancel", IDCANCEL, QMessageBox::RejectRole}},
         IDCANCEL},
        {MB_ABORTRETRYIGNORE,
         {{"&Abort", IDABORT, QMessageBox::RejectRole},
          {"&Retry", IDRETRY, QMessageBox::AcceptRole},
          {"&Ignore", IDIGNORE, QMessageBox::AcceptRole}},
         0},
        {MB_YESNOCANCEL,
         {{"&Yes", IDYES, QMessageBox::YesRole},
          {"&No", IDNO, QMessageBox::NoRole},
          {"Cancel", IDCANCEL, QMessageBox::RejectRole}},
         IDCANCEL},
        {MB_YESNO, {{"&Yes", IDYES, QMessageBox::YesRole}, {"&No", IDNO, QMessageBox::NoRole}}, 0},
        {MB_RETRYCANCEL,
         {{"&Retry", IDRETRY, QMessageBox::AcceptRole}, {"Cancel", IDCANCEL, QMessageBox::RejectRole}},
         IDCANCEL},
    };
    return sets;
}

const ButtonSet& FindButtonSet(UINT type) {
    for (const ButtonSet& set : ButtonSets()) {
        if (set.type == (type & MB_TYPEMASK)) return set;
    }
    return ButtonSets().front();
}

QMessageBox::Icon IconOf(UINT type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONHAND:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONEXCLAMATION:
            return QMessageBox::Warning;
        case MB_ICONASTERISK:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

/// A box whose Escape key and close box do nothing when its button set has no cancel button
/// (Yes/No, Abort/Retry/Ignore): the user has to pick one of the buttons.
class ButtonOnlyMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    bool m_buttonsOnly = false;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (m_buttonsOnly && event->key() == Qt::Key_Escape) return;
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        if (m_buttonsOnly && !clickedButton()) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }
};

int RunBox(QWidget* parent, const char* text, const char* caption, UINT type) {
    ButtonOnlyMessageBox box(parent);
    box.setWindowTitle(caption ? QStringFromAnsi(caption) : QStringLiteral("Error"));
    box.setText(QStringFromAnsi(text));
    box.setTextFormat(Qt::PlainText);
    box.setIcon(IconOf(type));
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // a box without an owner opens over the application's active window and belongs to it
    QPointer<QWidget> over = OpenModalOver(&box, parent);

    // the buttons of the set, in order; the default one by MB_DEFBUTTONn
    const ButtonSet& set = FindButtonSet(type);
    std::vector<std::pair<QPushButton*, int>> buttons;
    for (const ButtonSpec& spec : set.buttons) {
        buttons.emplace_back(box.addButton(QString::fromLatin1(spec.text), spec.role), spec.result);
    }
    std::size_t defaultIndex = (type & MB_DEFMASK) >> 8;
    if (defaultIndex >= buttons.size()) defaultIndex = 0;
    box.setDefaultButton(buttons[defaultIndex].first);

    // Escape: the cancel button, OK alone, or nothing
    box.m_buttonsOnly = set.escapeResult == 0;
    for (const auto& [button, result] : buttons) {
        if (result == set.escapeResult) box.setEscapeButton(button);
    }

    // a modal box is shown active already, which is what MB_SETFOREGROUND asks
    if (type & MB_TOPMOST) box.setWindowFlag(Qt::WindowStaysOnTopHint);
    bool finished = false;
    QObject::connect(&box, &QDialog::finished, [&finished] { finished = true; });
    box.show();
    RunModalLoop([&finished] { return finished; });
    // the keyboard goes back to the window the box was over
    GiveActivationBack(&box, over);

    // the result is the pressed button's id; a box closed another way gives the escape result
    for (const auto& [button, result] : buttons) {
        if (box.clickedButton() == button) return result;
    }
    return set.escapeResult ? set.escapeResult : buttons[defaultIndex].second;
}

}  // namespace

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    QWidget* parent = owner ? WidgetFromHwnd(owner)->window() : nullptr;
    return RunBox(parent, text, caption, type);
}

int AfxMessageBox(const char* text, UINT type, UINT /*helpId*/) {
    // the application object's name, or the program's without one
    std::string caption = AfxGetAppName();
    if (caption.empty()) caption = AnsiFromQString(QGuiApplication::applicationDisplayName());
    return RunBox(nullptr, text, caption.c_str(), type);
}
