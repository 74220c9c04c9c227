#include "host/dialog_answerer.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include "host/dialog_driver.h"

namespace {

constexpr int kPollMs = 20;
constexpr char kFileNameField[] = "fileNameEdit";  // the name field of Qt's own file dialog

// A picture button is known by its name.
QString ButtonLabel(QAbstractButton* button) {
    return CDialogDriver::ButtonName(button);
}

bool IsDialogWindow(const QWidget* widget) {
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Dialog || type == Qt::Window || type == Qt::Sheet;
}

// Knows the same three classes as SetFieldText. A class added here alone would be counted as a
// field and then left unfilled.
bool IsEditable(QWidget* widget) {
    if (auto* line = qobject_cast<QLineEdit*>(widget)) return !line->isReadOnly();
    if (auto* text = qobject_cast<QTextEdit*>(widget)) return !text->isReadOnly();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) return !plain->isReadOnly();
    return false;
}

void SetFieldText(QWidget* widget, const QString& value) {
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        line->setText(value);
    else if (auto* text = qobject_cast<QTextEdit*>(widget))
        text->setPlainText(value);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        plain->setPlainText(value);
}

}  // namespace

CDialogAnswerer::CDialogAnswerer(QWidget* hostWindow, QObject* parent)
    : QObject(parent), m_hostWindow(hostWindow) {}

// The snapshot lets FindDialog tell a new window from an old one, so a dialog that is not modal
// has to open after this call to be answered. The QPointer entries turn null when their window
// dies, so a later window at the same address is not taken for it.
void CDialogAnswerer::Arm(const CScriptStep& step) {
    Armed armed{step, {}};
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) armed.existing.append(window);
    }
    m_armed.push_back(armed);
    SchedulePoll();
}

const CScriptStep* CDialogAnswerer::FirstUnused() const {
    // The pointer leads into the queue and is valid until Poll takes that answer.
    return m_armed.empty() ? nullptr : &m_armed.front().step;
}

// Each poll is a new single-shot timer, so a poll can fire inside a modal loop that an earlier
// answer's click started.
void CDialogAnswerer::SchedulePoll() {
    // At most one timer is pending. The flag is cleared before Poll runs, so that Poll can
    // schedule the next one.
    if (m_polling || m_armed.empty()) return;
    m_polling = true;
    QTimer::singleShot(kPollMs, this, [this] {
        m_polling = false;
        Poll();
    });
}

void CDialogAnswerer::Poll() {
    if (m_armed.empty()) return;
    QWidget* dialog = FindDialog(m_armed.front());
    if (!dialog) {
        SchedulePoll();
        return;
    }
    // Copied because pop_front destroys the queued step, and Apply may run a nested event loop
    // whose polls change the queue.
    const CScriptStep step = m_armed.front().step;
    m_armed.pop_front();
    // Marked before the answer is applied, or a poll inside a nested loop could give the next
    // answer to this same dialog.
    m_answered.append(dialog);
    SchedulePoll();  // before answering: the answer may open the next dialog and wait in it
    QString reason;
    if (!Apply(step, dialog, &reason)) emit failed(step, reason);
}

// The active modal dialog, else a dialog window that was not shown when the answer was armed.
QWidget* CDialogAnswerer::FindDialog(const Armed& armed) {
    // The snapshot is not consulted for a modal dialog: one that was open before Arm is answered
    // as well.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != m_hostWindow && modal->isVisible() && !WasAnswered(modal)) return modal;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == m_hostWindow || !window->isVisible() || !IsDialogWindow(window) || WasAnswered(window))
            continue;
        if (!armed.existing.contains(window)) return window;
    }
    return nullptr;
}

bool CDialogAnswerer::WasAnswered(QWidget* widget) {
    // Entries whose dialog is gone or hidden are dropped first, so a dialog object shown again
    // later can take a new answer.
    m_answered.removeIf(
        [](const QPointer<QWidget>& answered) { return !answered || !answered->isVisible(); });
    return m_answered.contains(widget);
}

bool CDialogAnswerer::Apply(const CScriptStep& step, QWidget* dialog, QString* reason) {
    switch (step.m_kind) {
        case CScriptStep::Kind::Answer:
            return ClickButton(dialog, step.m_text, reason);
        case CScriptStep::Kind::AnswerFile:
            return ChooseFile(dialog, step.m_text, reason);
        case CScriptStep::Kind::AnswerFields:
            return FillFields(dialog, step.m_fields, reason);
        default:
            *reason = QStringLiteral("not an answer");
            return false;
    }
}

bool CDialogAnswerer::ClickButton(QWidget* dialog, const QString& text, QString* reason) {
    // Both sides are normalised alike: "save & close" matches a button "Save && Close", since each
    // loses its ampersands and case is ignored.
    const QString wanted = QString(text).remove(QLatin1Char('&')).trimmed();
    QStringList labels;
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(dialog)) continue;
        labels.append(ButtonLabel(button));
        if (button->isEnabled() && ButtonLabel(button).compare(wanted, Qt::CaseInsensitive) == 0) {
            button->click();
            return true;
        }
    }
    *reason = QStringLiteral("the dialog \"%1\" has no button \"%2\" (buttons: %3)")
                  .arg(dialog->windowTitle(), text, labels.join(QStringLiteral(", ")));
    return false;
}

bool CDialogAnswerer::ChooseFile(QWidget* dialog, const QString& path, QString* reason) {
    if (auto* fileDialog = qobject_cast<QFileDialog*>(dialog)) {
        // A file selected in the dialog's lists wins over the typed name when the dialog accepts,
        // and the list selects the proposed name once its folder has loaded: clear it first.
        for (QAbstractItemView* view : fileDialog->findChildren<QAbstractItemView*>()) {
            if (view->selectionModel()) view->selectionModel()->clearSelection();
        }
        // The name field takes an absolute path as typed; selectFile leaves a focused field alone.
        if (auto* nameField = fileDialog->findChild<QLineEdit*>(QLatin1String(kFileNameField)))
            nameField->setText(QFileInfo(path).absoluteFilePath());
        else
            fileDialog->selectFile(path);
        // accept() checks the choice as the dialog's own button would; it is not public here.
        QMetaObject::invokeMethod(fileDialog, "accept");
        return true;
    }
    // A dialog of the module's own: its first text field takes the path.
    return FillFields(dialog, QStringList{path}, reason);
}

bool CDialogAnswerer::FillFields(QWidget* dialog, const QStringList& values, QString* reason) {
    const QList<QWidget*> fields = TextFields(dialog);
    // Checked before anything is written, so an answer with too many values leaves the fields as
    // they were. With fewer values the later fields keep their text: two values for three fields
    // set the first two in tab order.
    if (fields.size() < values.size()) {
        *reason = QStringLiteral("the dialog \"%1\" has %2 text fields, the answer has %3")
                      .arg(dialog->windowTitle())
                      .arg(fields.size())
                      .arg(values.size());
        return false;
    }
    for (qsizetype i = 0; i < values.size(); ++i) SetFieldText(fields[i], values[i]);
    return PressDefault(dialog, reason);
}

bool CDialogAnswerer::PressDefault(QWidget* dialog, QString* reason) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->isDefault() && button->isEnabled() && button->isVisibleTo(dialog)) {
            button->click();
            return true;
        }
    }
    // Without a usable default button a QDialog is accepted directly; a plain window has no
    // accept() and fails.
    if (auto* plain = qobject_cast<QDialog*>(dialog)) {
        plain->accept();
        return true;
    }
    *reason = QStringLiteral("the dialog \"%1\" has no default button").arg(dialog->windowTitle());
    return false;
}

// The dialog's editable text fields in tab order.
QList<QWidget*> CDialogAnswerer::TextFields(QWidget* dialog) {
    QList<QWidget*> fields;
    // The chain is a ring through the dialog; the bound only guards against a broken one.
    qsizetype remaining = dialog->findChildren<QWidget*>().size();
    for (QWidget* widget = dialog->nextInFocusChain(); widget && widget != dialog && remaining-- > 0;
         widget = widget->nextInFocusChain()) {
        // Hidden, disabled and read-only widgets are passed over, so the values line up with the
        // fields a user could type in.
        if (dialog->isAncestorOf(widget) && widget->isVisibleTo(dialog) && widget->isEnabled() &&
            IsEditable(widget) && !fields.contains(widget))
            fields.append(widget);
    }
    return fields;
}
