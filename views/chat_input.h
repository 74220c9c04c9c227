#pragma once
// CChatInput: the single-line box under the chat display where the user writes. Enter hands the
// line to the current protocol; a small context menu offers the clipboard and inserting a link or
// a sound tag.

#include "platform/controls/rich_edit_ctrl.h"

class CMenu;

/// Size of the box's name buffer for the font face (a character format holds at most 31).
inline constexpr int CHAT_FACE_NAME_SIZE = 256;

class CChatInput : public CRichEditCtrl {
public:
    /// Context menu commands; for Alt+R and Alt+S the keyboard hook posts the last two to the box.
    enum : UINT {
        ID_EDIT_COPY = 57634,
        ID_EDIT_CUT = 57635,
        ID_EDIT_PASTE = 57637,
        ID_INSERT_URL = 32819,
        ID_INSERT_SOUND = 32828,
    };

    /// Reads the font from the settings; the chat window creates the window.
    CChatInput();
    ~CChatInput() override;

    /// Applies m_fontSize and m_faceName: the default character format always, the text already
    /// in the box unless the caret sits at position 0 without a selection.
    void ApplyFont();

    /// Font size in twips ("Main"/"Font Size").
    int m_fontSize = 0;
    /// Font face ("Main"/"Font Family").
    char m_faceName[CHAT_FACE_NAME_SIZE] = {};

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) override;

    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();
    void OnInsertUrl();
    void OnInsertSound();

private:
    void SendLine();
};
