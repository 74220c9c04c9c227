#pragma once

#ifndef ZELTO_PLATFORM_INTERNAL
#error "platform/internal/ is for the platform's own sources"
#endif
// Inside the platform only: what a cursor handle holds, and showing cursors on widgets.

#include <QCursor>

#include "platform/wnd/win_types.h"

class QWidget;

/// A cursor handle's object.
struct HCURSOR__ {
    QCursor cursor;
};

/// A cursor handle for a Qt cursor (standard shapes are shared; others are new handles).
HCURSOR CursorFromQCursor(const QCursor& cursor);
/// Shows a cursor over a widget, remembering what the widget had before.
void ShowCursorOn(QWidget* widget, HCURSOR cursor);
/// Gives a widget back the cursor it had before ShowCursorOn.
void RestoreCursorOn(QWidget* widget);
/// Keeps the pointer inside the ClipCursor rectangle (called on mouse moves).
void ApplyCursorClip();
/// Sets the widget whose mouse event is being handled: SetCursor shows the cursor there.
void SetCursorTarget(QWidget* widget);
