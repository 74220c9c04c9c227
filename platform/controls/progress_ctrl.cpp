// CProgressCtrl and the "msctls_progress32" window class over QProgressBar.
#include "platform/controls/progress_ctrl.h"

#include <QProgressBar>
#include <algorithm>

#include "platform/internal/control_classes.h"
#include "platform/internal/window_factory.h"

namespace {

constexpr int kDefaultUpper = 100;
constexpr int kDefaultStep = 10;

// Keeps its own range, position and step and pushes them into Qt through Show() after a change to
// range or position. Nothing is read back from QProgressBar, so a new setter has to update the
// members first and then call Show().
class ProgressWidget : public QProgressBar {
public:
    explicit ProgressWidget(QWidget* parent) : QProgressBar(parent) {
        setTextVisible(false);
        setFocusPolicy(Qt::NoFocus);
        Show();
    }

    int SetRange(int lower, int upper) {
        // The old limits are packed into two 16-bit halves, lower in the low word: 0 to 100 comes
        // back as 0x00640000. Limits wider than 16 bits lose their upper bits in this result,
        // though not in the members.
        int previous = MAKELPARAM(m_lower, m_upper);
        m_lower = lower;
        m_upper = upper;
        // std::clamp needs its bounds in ascending order, hence the min and max for a range given
        // backwards. A position of 80 becomes 50 when the range shrinks to 0 to 50.
        m_position = std::clamp(m_position, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
        Show();
        return previous;
    }
    int Lower() const { return m_lower; }
    int Upper() const { return m_upper; }
    int Position() const { return m_position; }
    int SetPosition(int position) {
        int previous = m_position;
        m_position = std::clamp(position, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
        Show();
        return previous;
    }
    int SetStep(int step) {
        int previous = m_step;
        m_step = step;
        return previous;
    }
    int StepIt() {
        int previous = m_position;
        // With range 0 to 100 and step 10, 95 goes to 105 and wraps to 5, while 90 stops at
        // exactly 100 and wraps only on the next step, to 10. A negative step wraps the other way:
        // 5 with step -10 gives -5, then 95.
        int next = m_position + m_step;
        // past the end the bar starts over from the beginning
        if (next > m_upper)
            next = m_lower + (next - m_upper);
        else if (next < m_lower)
            next = m_upper - (m_lower - next);
        // One wrap may not be enough for a step larger than the range: from 0 with step 250, the
        // wrapped value is 150, which is held at 100.
        m_position = std::clamp(next, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
        Show();
        return previous;
    }

private:
    /// Qt shows an empty range as a busy bar: an empty range shows as an empty bar here.
    void Show() {
        // A range of 5 to 5 is handed to Qt as 5 to 6 with the value at 5, while the members keep
        // the limits as they were set.
        setRange(m_lower, std::max(m_upper, m_lower + 1));
        setValue(m_position);
    }

    int m_lower = 0;
    int m_upper = kDefaultUpper;
    int m_position = 0;
    int m_step = kDefaultStep;
};

QWidget* CreateProgressWidget(const WindowCreateArgs& args) {
    return new ProgressWidget(args.parent);
}

bool ProgressProc(QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* bar = dynamic_cast<ProgressWidget*>(widget);
    // False reports the message as not handled and leaves the result untouched.
    if (!bar) return false;
    switch (message) {
        case PBM_SETRANGE:
            // the two 16-bit limits are unsigned, as the message's documentation has them
            *result = bar->SetRange(static_cast<int>(LOWORD(lParam)), static_cast<int>(HIWORD(lParam)));
            return true;
        case PBM_SETRANGE32:
            *result = bar->SetRange(static_cast<int>(wParam), static_cast<int>(lParam));
            return true;
        case PBM_GETRANGE:
            // The structure is optional: with a null lParam the caller still gets one limit as the
            // result, the lower one if wParam is nonzero.
            if (auto* range = reinterpret_cast<PBRANGE*>(lParam))
                *range = PBRANGE{bar->Lower(), bar->Upper()};
            *result = wParam ? bar->Lower() : bar->Upper();
            return true;
        case PBM_SETPOS:
            *result = bar->SetPosition(static_cast<int>(wParam));
            return true;
        // The cast back to int restores a negative delta that travelled in the unsigned WPARAM.
        // From position 3 a delta of -5 gives -2, which SetPosition holds at the lower limit.
        case PBM_DELTAPOS:
            *result = bar->SetPosition(bar->Position() + static_cast<int>(wParam));
            return true;
        case PBM_GETPOS:
            *result = bar->Position();
            return true;
        case PBM_SETSTEP:
            *result = bar->SetStep(static_cast<int>(wParam));
            return true;
        case PBM_STEPIT:
            *result = bar->StepIt();
            return true;
        default:
            return false;
    }
}

}  // namespace

void RegisterProgressClass() {
    RegisterWindowFactory("msctls_progress32", CreateProgressWidget, ProgressProc);
}

CProgressCtrl::~CProgressCtrl() = default;

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    RegisterControlClasses();
    return CWnd::Create("msctls_progress32", nullptr, style, rect, parent, id);
}

// The window reads both halves as unsigned, so -1 arrives as 65535. Negative limits have to go
// through SetRange32.
void CProgressCtrl::SetRange(short lower, short upper) {
    ::SendMessage(m_hWnd, PBM_SETRANGE, 0, MAKELPARAM(lower, upper));
}
void CProgressCtrl::SetRange32(int lower, int upper) {
    ::SendMessage(m_hWnd, PBM_SETRANGE32, static_cast<WPARAM>(lower), upper);
}
// The message result can carry only one limit, so both are fetched through the structure.
void CProgressCtrl::GetRange(int& lower, int& upper) const {
    PBRANGE range;
    ::SendMessage(m_hWnd, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
    lower = range.iLow;
    upper = range.iHigh;
}
int CProgressCtrl::SetPos(int position) {
    return static_cast<int>(::SendMessage(m_hWnd, PBM_SETPOS, static_cast<WPARAM>(position), 0));
}
int CProgressCtrl::GetPos() const {
    return static_cast<int>(::SendMessage(m_hWnd, PBM_GETPOS, 0, 0));
}
int CProgressCtrl::OffsetPos(int delta) {
    return static_cast<int>(::SendMessage(m_hWnd, PBM_DELTAPOS, static_cast<WPARAM>(delta), 0));
}
int CProgressCtrl::SetStep(int step) {
    return static_cast<int>(::SendMessage(m_hWnd, PBM_SETSTEP, static_cast<WPARAM>(step), 0));
}
int CProgressCtrl::StepIt() {
    return static_cast<int>(::SendMessage(m_hWnd, PBM_STEPIT, 0, 0));
}
