#include "views/strip_button.h"

#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "views/tool_tip_relay.h"

CBitmap* CStripButton::s_normalStrip = nullptr;
CBitmap* CStripButton::s_pressedStrip = nullptr;
CBitmap* CStripButton::s_hotStrip = nullptr;
CStripButton* CStripButton::s_pHotButton = nullptr;

CStripButton::CStripButton() = default;

CStripButton::~CStripButton() {
    m_pressed = 0;
    // the chat window's timer would otherwise draw a button that is gone
    if (s_pHotButton == this) s_pHotButton = nullptr;
}

LRESULT CStripButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    RelayToToolTip(this, message, wParam, lParam);
    return CButton::WindowProc(message, wParam, lParam);
}

void CStripButton::DrawItem(DRAWITEMSTRUCT* drawItem) {
    CBitmap* strip = nullptr;
    switch (drawItem->itemAction) {
        case ODA_DRAWENTIRE:
            strip = s_normalStrip;
            break;
        case ODA_SELECT:
            strip = s_pressedStrip;
            break;
        case ODA_FOCUS:
            strip = s_hotStrip;
            break;
        default:
            return;
    }
    CopyCells(CDC::FromHandle(drawItem->hDC), strip);
}

void CStripButton::DrawNormal() {
    DrawStrip(s_normalStrip);
}

void CStripButton::DrawHot() {
    // A held button keeps its pressed picture when asked for the hot one.
    if (m_pressed) return;
    DrawStrip(s_hotStrip);
}

void CStripButton::DrawPressed() {
    DrawStrip(s_pressedStrip);
}

void CStripButton::OnMouseMove(UINT /*flags*/, CPoint /*point*/) {
    // The pointer has moved here from another button, so the new one puts the old one's normal
    // picture back.
    if (s_pHotButton != nullptr && s_pHotButton != this) s_pHotButton->DrawNormal();
    s_pHotButton = this;
    if (m_pressed)
        DrawPressed();
    else
        DrawHot();
    Default();
}

void CStripButton::OnLButtonDown(UINT /*flags*/, CPoint /*point*/) {
    m_pressed = 1;
    DrawPressed();
    Default();
}

void CStripButton::OnLButtonUp(UINT /*flags*/, CPoint /*point*/) {
    m_pressed = 0;
    DrawNormal();
    Default();
}

void CStripButton::CopyCells(CDC* dc, CBitmap* strip) const {
    if (dc == nullptr || strip == nullptr) return;
    CDC memory;
    if (!memory.CreateCompatibleDC(dc)) return;
    CBitmap* previous = memory.SelectObject(strip);
    // With m_stripX 48 and m_width 24, strip columns 48 to 71 land at 0 to 23.
    dc->BitBlt(0, 0, m_width, m_height, &memory, m_stripX, 0, SRCCOPY);
    // A bitmap can be selected into only one DC at a time, so the shared strip is released for the
    // next button.
    memory.SelectObject(previous);
}

void CStripButton::DrawStrip(CBitmap* strip) {
    if (m_hWnd == nullptr) return;
    CDC* dc = GetDC();
    CopyCells(dc, strip);
    ReleaseDC(dc);
}
