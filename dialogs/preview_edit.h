#pragma once
// CPreviewEdit: the Display page's read-only sample of chat text, in which each display
// element's phrases carry that element's colour, bold and underline from the preferences record.

#include "platform/controls/rich_edit_ctrl.h"

struct ChatState;

class CPreviewEdit : public CRichEditCtrl {
public:
    explicit CPreviewEdit(ChatState* chatState);
    ~CPreviewEdit() override;

    /// The default format, then the seven sample lines, then every element's styling.
    void SetSampleText(const char* face, int height);
    /// Black text of the face and height (twips), not bold.
    void SetDefaultFormat(const char* face, int height);
    void RefreshAll();

    void RefreshUserNames();
    void RefreshTell();
    void RefreshSay();
    void RefreshShout();
    void RefreshEmote();
    void RefreshLeave();
    void RefreshEnter();

    /// The sample text's tell phrase: "Yes, I got it from " and the product's web site.
    static std::string TellPhrase();

    ChatState* m_pChatState;

private:
    /// The element's look on the selection: its colour, bold and underline exactly as its style.
    void ApplyElementFormat(DWORD elementId);
    /// Finds the phrase from a position (letter case ignored), selects it and styles it; returns
    /// where it was found, or -1.
    long StylePhrase(DWORD elementId, const char* phrase, long from);
    void RefreshPhrase(DWORD elementId, const char* phrase);
};
