/*
 * Finds a control in an open dialog by its label or its place in the tab order and works it
 * through Qt's own widget calls and key events, so that the dialog's handlers run. The class keeps
 * no state: each call searches the dialog afresh, so a page change made by one call decides which
 * fields and boxes the next one counts. A search that fails fills the reason, mostly with what the
 * dialog does have, and returns false.
 */
#include "host/dialog_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextEdit>

namespace {

// Labels and wanted texts both pass through here before they are compared, so "&Send " and "send"
// meet once letter case is ignored.
QString Plain(const QString& text) {
    return QString(text).remove(QLatin1Char('&')).trimmed();
}

/// The dialog's visible, enabled widgets that match, in tab order.
template <class Match>
QList<QWidget*> InTabOrder(QWidget* dialog, Match match) {
    QList<QWidget*> found;
    // the chain is a ring through the dialog; the bound only guards against a broken one
    qsizetype remaining = dialog->findChildren<QWidget*>().size();
    for (QWidget* widget = dialog->nextInFocusChain(); widget && widget != dialog && remaining-- > 0;
         widget = widget->nextInFocusChain()) {
        // isVisible also needs every parent shown, so controls on a hidden tab page are not
        // counted and the same index can mean another control after a tab change.
        if (dialog->isAncestorOf(widget) && widget->isVisible() && widget->isEnabled() && match(widget) &&
            !found.contains(widget))
            found.append(widget);
    }
    return found;
}

bool IsTextField(QWidget* widget) {
    if (auto* line = qobject_cast<QLineEdit*>(widget)) return !line->isReadOnly();
    if (auto* text = qobject_cast<QTextEdit*>(widget)) return !text->isReadOnly();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) return !plain->isReadOnly();
    return false;
}

// sendEvent delivers at once, so the events can live on the stack and their effect is in place
// when this returns.
void SendKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

}  // namespace

QString CDialogDriver::ButtonName(QWidget* widget) {
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (!button) return QString();
    const QString text = Plain(button->text());
    return text.isEmpty() ? Plain(button->accessibleName()) : text;
}

bool CDialogDriver::SelectTab(QWidget* dialog, const QString& text, QString* reason) {
    QStringList tabs;
    for (QTabBar* bar : dialog->findChildren<QTabBar*>()) {
        if (!bar->isVisible()) continue;
        for (int i = 0; i < bar->count(); ++i) {
            tabs << Plain(bar->tabText(i));
            if (Plain(bar->tabText(i)).compare(Plain(text), Qt::CaseInsensitive) != 0) continue;
            if (!bar->isTabEnabled(i)) break;
            bar->setCurrentIndex(i);
            // A handler of the tab change runs inside setCurrentIndex and may switch back, so the
            // index is read again before success is reported.
            if (bar->currentIndex() != i) {
                *reason = QStringLiteral("the page before \"%1\" kept the dialog").arg(text);
                return false;
            }
            return true;
        }
    }
    *reason = QStringLiteral("the dialog \"%1\" has no tab \"%2\" (tabs: %3)")
                  .arg(dialog->windowTitle(), text, tabs.join(QStringLiteral(", ")));
    return false;
}

bool CDialogDriver::ChooseEntry(QWidget* dialog, int index, const QString& text, QString* reason) {
    const QList<QWidget*> boxes = InTabOrder(dialog, [](QWidget* w) { return qobject_cast<QComboBox*>(w); });
    // The index counts from 1: with two boxes, 1 and 2 pass and 0 and 3 are refused before the
    // list is read at index - 1.
    if (index < 1 || index > boxes.size()) {
        *reason = QStringLiteral("the dialog \"%1\" has %2 combo boxes")
                      .arg(dialog->windowTitle())
                      .arg(boxes.size());
        return false;
    }
    auto* box = qobject_cast<QComboBox*>(boxes[index - 1]);
    const int entry = box->findText(text, Qt::MatchFixedString);
    if (entry < 0) {
        QStringList entries;
        for (int i = 0; i < box->count(); ++i) entries << box->itemText(i);
        *reason = QStringLiteral("combo box %1 has no entry \"%2\" (entries: %3)")
                      .arg(index)
                      .arg(text, entries.join(QStringLiteral(", ")));
        return false;
    }
    box->setCurrentIndex(entry);
    // setCurrentIndex does not emit activated, which Qt keeps for a user's pick, so a dialog
    // listening to that signal is told here.
    emit box->activated(entry);
    return true;
}

bool CDialogDriver::SetField(QWidget* dialog, int index, const QString& text, QString* reason) {
    const QList<QWidget*> fields = InTabOrder(dialog, IsTextField);
    if (index < 1 || index > fields.size()) {
        *reason = QStringLiteral("the dialog \"%1\" has %2 text fields")
                      .arg(dialog->windowTitle())
                      .arg(fields.size());
        return false;
    }
    QWidget* field = fields[index - 1];
    field->setFocus(Qt::TabFocusReason);
    // Selecting all and deleting comes before the typing, so an empty text leaves the field empty.
    SendKey(field, Qt::Key_A, Qt::ControlModifier);
    SendKey(field, Qt::Key_Delete, Qt::NoModifier);
    for (QChar ch : text) {
        if (ch == u'\n')
            SendKey(field, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        else
            SendKey(field, 0, Qt::NoModifier, QString(ch));
    }
    return true;
}

bool CDialogDriver::PressButton(QWidget* dialog, const QString& text, QString* reason) {
    QStringList names;
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        // Buttons that sit directly in a tab bar, such as its scroll arrows, are not the dialog's
        // own and are left out.
        if (!button->isVisibleTo(dialog) || qobject_cast<QTabBar*>(button->parentWidget())) continue;
        const QString name = ButtonName(button);
        names << name;
        if (button->isEnabled() && name.compare(Plain(text), Qt::CaseInsensitive) == 0) {
            // The click runs its handlers before it returns and may close the dialog, so nothing
            // of the dialog is touched afterwards.
            button->click();
            return true;
        }
    }
    *reason = QStringLiteral("the dialog \"%1\" has no enabled button \"%2\" (buttons: %3)")
                  .arg(dialog->windowTitle(), text, names.join(QStringLiteral(", ")));
    return false;
}
