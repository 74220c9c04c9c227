#pragma once
// CTipProgressCtrl: the file-transfer progress bar. Its mouse messages are relayed to the chat
// window's tooltips, which show the transfer text that the chat window provides.

#include "platform/controls/progress_ctrl.h"

class CTipProgressCtrl : public CProgressCtrl {
public:
    CTipProgressCtrl();
    ~CTipProgressCtrl() override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
