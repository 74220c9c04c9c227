#pragma once
// CTipProgressCtrl: the file-transfer progress bar. It passes its mouse messages on to the chat
// window's tooltip control, which shows the transfer text the chat window supplies.

#include "platform/controls/progress_ctrl.h"

class CTipProgressCtrl : public CProgressCtrl {
public:
    CTipProgressCtrl();
    ~CTipProgressCtrl() override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
