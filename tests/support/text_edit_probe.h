#pragma once
// Test helpers for a Qt text view: the format of one character, where it is shown, and mouse
// events as the view receives them.

#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QRect>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

/// The character format of the character at a position.
inline QTextCharFormat CharFormatAt(const QTextEdit* edit, int position) {
    QTextCursor cursor(edit->document());
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    return cursor.charFormat();
}

/// The view's client point (not its viewport's) at the middle of a character.
inline QPoint ClientPointOf(const QTextEdit* edit, int position) {
    // the user points at what is shown: what was inserted has been laid out by then
    QCoreApplication::processEvents();
    QTextCursor cursor(edit->document());
    cursor.setPosition(position);
    const QRect before = edit->cursorRect(cursor);
    cursor.setPosition(position + 1);
    const QRect after = edit->cursorRect(cursor);
    const QPoint inViewport((before.left() + after.left()) / 2, before.center().y());
    return edit->viewport()->mapTo(edit, inViewport);
}

/// Sends a mouse event at a client point of the view to its viewport, where the view takes it.
inline void SendViewMouse(QTextEdit* edit, QEvent::Type type, QPoint client, Qt::MouseButton button,
                          Qt::MouseButtons buttons) {
    const QPoint inViewport = edit->viewport()->mapFrom(edit, client);
    QMouseEvent event(type, QPointF(inViewport), QPointF(edit->viewport()->mapToGlobal(inViewport)), button,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(edit->viewport(), &event);
}
