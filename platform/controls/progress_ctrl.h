#pragma once
// CProgressCtrl: a bar that shows a position within a range.

#include "platform/wnd/wnd.h"

// Progress bar messages.
enum : UINT {
    PBM_SETRANGE = WM_USER + 1,
    PBM_SETPOS = WM_USER + 2,
    PBM_DELTAPOS = WM_USER + 3,
    PBM_SETSTEP = WM_USER + 4,
    PBM_STEPIT = WM_USER + 5,
    PBM_SETRANGE32 = WM_USER + 6,
    PBM_GETRANGE = WM_USER + 7,
    PBM_GETPOS = WM_USER + 8,
};

/// The range PBM_GETRANGE fills.
struct PBRANGE {
    int iLow = 0;
    int iHigh = 0;
};

/// A progress bar ("msctls_progress32"): range 0 to 100 and step 10 until set; positions are
/// kept inside the range, and StepIt past the end starts again from the beginning.
class CProgressCtrl : public CWnd {
public:
    CProgressCtrl() = default;
    ~CProgressCtrl() override;

    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    void SetRange(short lower, short upper);
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    /// Sets the position; returns the previous one.
    int SetPos(int position);
    int GetPos() const;
    /// Moves the position by delta; returns the previous one.
    int OffsetPos(int delta);
    /// Sets the step of StepIt; returns the previous one.
    int SetStep(int step);
    /// Advances by the step; returns the previous position.
    int StepIt();
};
