#pragma once
// CDispTab: the Display page of the preferences sheet: colour, bold and underline of seven
// display elements, with a preview of sample chat text styled as they are set.

#include "platform/controls/button.h"
#include "platform/controls/list_box.h"
#include "platform/controls/static_ctrl.h"
#include "platform/wnd/property_page.h"

struct ChatState;
class CPreviewEdit;

/// Capacity of the preview's font face (99 characters and the NUL).
inline constexpr int DISP_FONT_FACE_SIZE = 100;
/// Capacity of the current element's list name.
inline constexpr int DISP_ELEMENT_NAME_SIZE = 50;

class CDispTab : public CPropertyPage {
public:
    CDispTab();
    explicit CDispTab(ChatState* chatState);
    ~CDispTab() override;

    /// Builds the preview in the frame's place, fills the element list once, reads the font
    /// settings and starts on "Emote Message".
    BOOL OnSetActive() override;
    /// The preview goes; it is built again on the next activation.
    BOOL OnKillActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    /// The preview's black shadow and outline.
    void OnPaint() override;

    void OnSelChangeElement();
    void OnBold();
    void OnUnderline();
    void OnColor();
    void OnSetFont();

    /// The colour button, Bold and Underline show the current element's style.
    void UpdateElementControls();
    /// The swatch icon of a colour code (black for an unknown code).
    static HICON LoadSwatchIcon(int code);

    CPreviewEdit* GetPreview() const { return m_pPreview; }

protected:
    void DoDataExchange(CDataExchange* dx) override;

    CPreviewEdit* m_pPreview = nullptr;
    ChatState* m_pChatState = nullptr;
    int m_listFilled = 0;
    char m_fontFace[DISP_FONT_FACE_SIZE] = {};
    int m_fontSize = 0;
    char m_elementName[DISP_ELEMENT_NAME_SIZE] = {};
    CButton m_colorButton;
    CStatic m_previewFrame;
    CButton m_boldCheck;
    CButton m_underlineCheck;
    CListBox m_elementList;

private:
    /// The style word of the current element and its table row; NULL when the name is unknown.
    DWORD* CurrentStyle(int* row);
    void Refresh(int row);
    void DeletePreview();
    /// The frame's rectangle in the page's client coordinates.
    CRect FrameRect() const;
};
