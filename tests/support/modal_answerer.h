#pragma once
// Answers modal boxes and dialogs from inside their own event loop, without a mouse: a zero-delay
// timer looks for QApplication::activeModalWidget() and acts on it once it is there (and a
// condition holds), retrying from the event loop until a deadline.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "tests/support/event_wait.h"

namespace modal_test {

using ModalAction = std::function<void(QWidget* modal)>;
using Condition = std::function<bool()>;

inline void Poll(ModalAction action, Condition ready, QDeadlineTimer deadline) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && (!ready || ready())) {
        action(modal);
        return;
    }
    if (deadline.hasExpired()) {
        // never wait for ever: report it and get the modal widget out of the way
        ADD_FAILURE() << "no modal widget was ready in time";
        if (modal) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(modal, &escape);
        }
        return;
    }
    QTimer::singleShot(0, [action, ready, deadline] { Poll(action, ready, deadline); });
}

/// Acts on the next active modal widget, once ready() (when given) is true.
inline void AnswerNextModal(ModalAction action, Condition ready = {}) {
    QDeadlineTimer deadline(testsupport::kWaitMs);
    QTimer::singleShot(0, [action, ready, deadline] { Poll(action, ready, deadline); });
}

/// The button of a modal widget with exactly this text ("OK", "&Yes"), or NULL.
inline QAbstractButton* FindButton(QWidget* modal, const QString& text) {
    for (QAbstractButton* button : modal->findChildren<QAbstractButton*>()) {
        if (button->text() == text) return button;
    }
    return nullptr;
}

/// Clicks the button with this text on the next modal widget.
inline void ClickOnNextModal(const QString& text, Condition ready = {}) {
    AnswerNextModal(
        [text](QWidget* modal) {
            if (QAbstractButton* button = FindButton(modal, text)) button->click();
        },
        ready);
}

}  // namespace modal_test
