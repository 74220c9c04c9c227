#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "host/key_stroke.h"

class QWidget;

/// Key names of the test driver and the sending of key events to the focused widget.
class CKeyInput {
public:
    /// A key name: "Enter", "Tab", "Escape", "F5", a single character, with modifier prefixes
    /// "Ctrl+", "Alt+", "Shift+", "Meta+" ("Alt+G"). Nothing for an unknown name.
    static std::optional<CKeyStroke> Parse(const QString& name);

    /// The keys that type the text, one per character.
    static QList<CKeyStroke> FromText(const QString& text);

    /// The widget keys go to: the focus widget of the active window, else that window itself;
    /// NULL while no window of the application is active (a user's keys would go elsewhere).
    static QWidget* Target();

    /// Sends a press and a release to the target through the application, so application-wide
    /// event filters see them as they see typed keys. False when the target went away meanwhile.
    static bool Send(QWidget* target, const CKeyStroke& stroke);
};
