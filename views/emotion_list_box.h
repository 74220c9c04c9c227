#pragma once
// The list of the user's own emotions beside the user list. A double click performs the emotion
// in the room; "Edit Emotions..." asks the server for its emotions, whose dialog then edits this
// list. The emotions are stored in the settings section "Emotions" as "Emotion001" onwards up to
// the first empty one, with "Loaded" once the first-run defaults have been written.

#include <string>
#include <vector>

#include "platform/controls/list_box.h"

/// The popup menu's one command: ask the server for its emotions.
inline constexpr UINT ID_EDIT_EMOTIONS = 32831;
/// An emotion holds at most 255 characters.
inline constexpr int EMOTION_TEXT_SIZE = 256;

class CEmotionListBox : public CListBox {
public:
    CEmotionListBox();
    ~CEmotionListBox() override;

    /// Refills the list from the stored emotions, writing the defaults on the first run.
    virtual void Load();
    /// Stores a list of emotions so that Load reads back exactly these.
    static void Store(const std::vector<std::string>& emotions);

    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnEditEmotionList();
};
