#pragma once

#ifndef ZELTO_PLATFORM_INTERNAL
#error "platform/internal/ is for the platform's own sources"
#endif
// Inside the platform only: which top-level window is the active one. Qt hears of an activation
// from the desktop some time after asking for it (on the next turn of the event loop offscreen,
// after the window manager's answer on X); the window system's calls act at once, so the
// platform counts a window it asked to activate as active until the desktop has answered.

class QWidget;

/// The active top-level window: the one the platform asked to activate, until the desktop names
/// an active window, else Qt's active window. NULL when none is (another application is active).
QWidget* ActiveTopLevel();

/// Raises a shown top-level window and asks the desktop for the keyboard for it. A window under
/// a modal window other than itself is not activated.
void ActivateTopLevel(QWidget* window);

/// Called just before a top-level window hides or goes: when it is the active one, the window it
/// belongs to (its owner, else the window it was opened over) becomes active, as on the desktop,
/// so that the keyboard goes back there.
void HandOnActivation(QWidget* leaving);

/// Makes a parentless top-level window belong to another for the desktop (the window manager
/// keeps it above that one and places it over it), without making it a child of that window.
void SetTransientParent(QWidget* window, QWidget* parent);

/// For a box or common dialog about to run modally: the window it opens over, its owner or else
/// the active window, which the parentless dialog then belongs to (SetTransientParent).
QWidget* OpenModalOver(QWidget* dialog, QWidget* owner);
/// After such a dialog has closed: the window it was over gets the activation back unless another
/// window of the application has taken it meanwhile.
void GiveActivationBack(QWidget* dialog, QWidget* over);

/// The window a parentless top-level window was opened over (SetTransientParent), or NULL.
QWidget* TransientParentOf(const QWidget* window);
