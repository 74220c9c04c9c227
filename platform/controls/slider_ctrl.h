#pragma once
// CSliderCtrl: a trackbar choosing a position within a range.

#include "platform/wnd/wnd.h"

// Trackbar styles.
inline constexpr DWORD TBS_AUTOTICKS = 0x0001;
inline constexpr DWORD TBS_VERT = 0x0002;
inline constexpr DWORD TBS_HORZ = 0x0000;
inline constexpr DWORD TBS_TOP = 0x0004;
inline constexpr DWORD TBS_BOTTOM = 0x0000;
inline constexpr DWORD TBS_LEFT = 0x0004;
inline constexpr DWORD TBS_RIGHT = 0x0000;
inline constexpr DWORD TBS_BOTH = 0x0008;
inline constexpr DWORD TBS_NOTICKS = 0x0010;

// Trackbar messages.
enum : UINT {
    TBM_GETPOS = WM_USER,
    TBM_GETRANGEMIN = WM_USER + 1,
    TBM_GETRANGEMAX = WM_USER + 2,
    TBM_GETTIC = WM_USER + 3,
    TBM_SETTIC = WM_USER + 4,
    TBM_SETPOS = WM_USER + 5,
    TBM_SETRANGE = WM_USER + 6,
    TBM_SETRANGEMIN = WM_USER + 7,
    TBM_SETRANGEMAX = WM_USER + 8,
    TBM_CLEARTICS = WM_USER + 9,
    TBM_SETTICFREQ = WM_USER + 20,
    TBM_SETPAGESIZE = WM_USER + 21,
    TBM_GETPAGESIZE = WM_USER + 22,
    TBM_SETLINESIZE = WM_USER + 23,
    TBM_GETLINESIZE = WM_USER + 24,
};

// Scroll codes a trackbar sends its parent in WM_HSCROLL / WM_VSCROLL.
enum : UINT {
    TB_LINEUP = 0,
    TB_LINEDOWN = 1,
    TB_PAGEUP = 2,
    TB_PAGEDOWN = 3,
    TB_THUMBPOSITION = 4,
    TB_THUMBTRACK = 5,
    TB_TOP = 6,
    TB_BOTTOM = 7,
    TB_ENDTRACK = 8,
};

/// A trackbar ("msctls_trackbar32"), horizontal unless TBS_VERT; range 0 to 100 until set.
/// Every move by the user reaches the parent as WM_HSCROLL (WM_VSCROLL when vertical) with the
/// scroll code in the low word of wParam (the position too for TB_THUMBTRACK and
/// TB_THUMBPOSITION) and the trackbar's window in lParam, after the position has changed; the
/// end of a move sends TB_ENDTRACK.
class CSliderCtrl : public CWnd {
public:
    CSliderCtrl() = default;
    ~CSliderCtrl() override;

    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetRangeMin() const;
    int GetRangeMax() const;
    void GetRange(int& minimum, int& maximum) const;
    void SetRangeMin(int minimum, BOOL redraw = FALSE);
    void SetRangeMax(int maximum, BOOL redraw = FALSE);
    void SetRange(int minimum, int maximum, BOOL redraw = FALSE);
    int GetPos() const;
    void SetPos(int position);
    int SetPageSize(int size);
};
