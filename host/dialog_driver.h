#pragma once

#include <QString>

class QWidget;

/// Acts on a dialog that is open, as the user would, for the steps tab, choose, set-field and
/// press. Each returns false with a reason when the dialog has no such thing.
class CDialogDriver {
public:
    /// Selects the tab whose text is `text` (letter case, `&` and blanks at either end ignored).
    static bool SelectTab(QWidget* dialog, const QString& text, QString* reason);
    /// Picks the entry `text` (letter case ignored) of the dialog's `index`th combo box (from 1,
    /// in tab order, visible ones only), which tells the dialog as a pick with the mouse does.
    static bool ChooseEntry(QWidget* dialog, int index, const QString& text, QString* reason);
    /// Replaces the text of the dialog's `index`th text field (from 1, in tab order, visible
    /// ones only) by typing: the field gets the focus, its text is selected and the new text is
    /// typed key by key, so that the field knows the user changed it.
    static bool SetField(QWidget* dialog, int index, const QString& text, QString* reason);
    /// Clicks the dialog's button whose text (or, for a picture button, its name) is `text`.
    static bool PressButton(QWidget* dialog, const QString& text, QString* reason);
    /// The button label or the name a picture button is known by, without `&`.
    static QString ButtonName(QWidget* button);
};
