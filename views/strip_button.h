#pragma once
// CStripButton: a picture button of the chat window's band. It draws itself from three strips
// shared by all buttons (normal, pressed, hot), copying its own cells out of each, lights up while
// the pointer is over it and relays its mouse messages to the chat window's tooltips.

#include "platform/controls/button.h"

class CBitmap;
class CDC;

class CStripButton : public CButton {
public:
    CStripButton();
    ~CStripButton() override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    /// Draws by the draw action alone: the whole button normal, a selection change pressed, a
    /// focus change hot.
    void DrawItem(DRAWITEMSTRUCT* drawItem) override;

    /// Copy this button's cells of one strip straight into its window.
    void DrawNormal();
    void DrawHot();
    void DrawPressed();

    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;

    /// Where the button's cells begin in each strip (its x position in the band).
    int m_stripX = 0;
    /// The size of the copied area.
    int m_width = 0;
    int m_height = 0;
    /// Set from a left press on this button until the release.
    int m_pressed = 0;

    /// The strips, 336 x 24: created, loaded and deleted by the chat window.
    static CBitmap* s_normalStrip;
    static CBitmap* s_pressedStrip;
    static CBitmap* s_hotStrip;
    /// The button under the pointer at the last look, or NULL.
    static CStripButton* s_pHotButton;

private:
    /// Copies the button's cells of a strip to (0, 0) of a device context.
    void CopyCells(CDC* dc, CBitmap* strip) const;
    /// The same into the button's own window.
    void DrawStrip(CBitmap* strip);
};
