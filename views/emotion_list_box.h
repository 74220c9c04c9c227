#pragma once
// The list of emotions. For now a plain list; the stored emotions, the server's list and the
// commands come with the full emotion list.

#include "platform/controls/list_box.h"

class CEmotionListBox : public CListBox {
public:
    CEmotionListBox();
    ~CEmotionListBox() override;

    /// Refills the list from the stored emotions; for now it leaves the list as it is.
    virtual void Load();
};
