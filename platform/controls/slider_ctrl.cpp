// CSliderCtrl and the "msctls_trackbar32" window class over QSlider.
#include "platform/controls/slider_ctrl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSlider>
#include <algorithm>

#include "platform/internal/control_classes.h"
#include "platform/internal/control_support.h"
#include "platform/internal/window_factory.h"

using namespace control_support;

namespace {

// The range starts as 0 to 100 and the page step as 100 / 5 = 20, until messages change them.
constexpr int kDefaultMaximum = 100;
constexpr int kDefaultPageDivisor = 5;

// Turns the user's actions on a QSlider into scroll messages for the parent window. Actions arrive
// through actionTriggered and report their own code; the end of a drag, click or key press then
// reports TB_ENDTRACK.
class SliderWidget : public QSlider {
public:
    SliderWidget(QWidget* parent, DWORD style)
        : QSlider((style & TBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent) {
        // the window system's vertical trackbar has its minimum at the top, and its wheel moves
        // towards the minimum when turned up
        if (style & TBS_VERT) setInvertedAppearance(true);
        setInvertedControls(true);
        // Without WS_TABSTOP the slider takes focus from a mouse click but is skipped by the Tab
        // key.
        if (!(style & WS_TABSTOP)) setFocusPolicy(Qt::ClickFocus);
        setTickPosition(TicksFor(style));
        setRange(0, kDefaultMaximum);
        setPageStep(kDefaultMaximum / kDefaultPageDivisor);
        setSingleStep(1);
        connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) { OnAction(action); });
        // Emitted when a dragged handle is let go: the parent gets the final position first, then
        // the end of tracking. The flag tells mouseReleaseEvent that the end is already reported.
        connect(this, &QAbstractSlider::sliderReleased, this, [this] {
            Notify(TB_THUMBPOSITION);
            Notify(TB_ENDTRACK);
            m_dragEnded = true;
        });
    }

protected:
    /// The window system's keys: right, down and Page Down move towards the maximum.
    void keyPressEvent(QKeyEvent* event) override {
        // Each handled key goes through triggerAction, which moves the slider position and emits
        // actionTriggered, so OnAction does the notifying. With the defaults, Page Down at 50
        // moves to 70 and sends TB_PAGEDOWN. These keys bypass QSlider's own handling, so the
        // inverted controls don't affect them.
        switch (event->key()) {
            case Qt::Key_Right:
            case Qt::Key_Down:
                triggerAction(SliderSingleStepAdd);
                break;
            case Qt::Key_Left:
            case Qt::Key_Up:
                triggerAction(SliderSingleStepSub);
                break;
            case Qt::Key_PageDown:
                triggerAction(SliderPageStepAdd);
                break;
            case Qt::Key_PageUp:
                triggerAction(SliderPageStepSub);
                break;
            case Qt::Key_Home:
                triggerAction(SliderToMinimum);
                break;
            case Qt::Key_End:
                triggerAction(SliderToMaximum);
                break;
            default:
                QSlider::keyPressEvent(event);
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The base class emits sliderReleased synchronously, and only if the handle was held.
        // Clear the flag before that call and test it after: a drag has then reported TB_ENDTRACK
        // already, while a click on the groove has not and gets it here.
        m_dragEnded = false;
        QSlider::mouseReleaseEvent(event);
        if (!m_dragEnded && event->button() == Qt::LeftButton) Notify(TB_ENDTRACK);
    }
    void keyReleaseEvent(QKeyEvent* event) override {
        // The press has sent its movement code; releasing the same key closes the sequence with
        // TB_ENDTRACK. The keys listed here must match those in keyPressEvent.
        QSlider::keyReleaseEvent(event);
        switch (event->key()) {
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Home:
            case Qt::Key_End:
                Notify(TB_ENDTRACK);
                break;
            default:
                break;
        }
    }

private:
    // The order of the tests sets the precedence: TBS_NOTICKS beats TBS_BOTH, which beats TBS_TOP.
    // With none of them the ticks are below, or to the right of a vertical slider.
    static QSlider::TickPosition TicksFor(DWORD style) {
        if (style & TBS_NOTICKS) return QSlider::NoTicks;
        if (style & TBS_BOTH) return QSlider::TicksBothSides;
        return (style & TBS_TOP) ? QSlider::TicksAbove : QSlider::TicksBelow;
    }

    void OnAction(int action) {
        // the parent reads the new position: let it take effect before telling
        setValue(sliderPosition());
        // Add actions map to the "down" codes, because larger positions lie downwards or to the
        // right.
        switch (action) {
            case QAbstractSlider::SliderSingleStepAdd:
                Notify(TB_LINEDOWN);
                break;
            case QAbstractSlider::SliderSingleStepSub:
                Notify(TB_LINEUP);
                break;
            case QAbstractSlider::SliderPageStepAdd:
                Notify(TB_PAGEDOWN);
                break;
            case QAbstractSlider::SliderPageStepSub:
                Notify(TB_PAGEUP);
                break;
            case QAbstractSlider::SliderToMinimum:
                Notify(TB_TOP);
                break;
            case QAbstractSlider::SliderToMaximum:
                Notify(TB_BOTTOM);
                break;
            // Sent while the handle is being dragged; the final position follows as
            // TB_THUMBPOSITION on release.
            case QAbstractSlider::SliderMove:
                Notify(TB_THUMBTRACK);
                break;
            default:
                break;
        }
    }
    // Sends code in the low word and the position in the high word, which holds 16 bits. The
    // slider's handle goes in lParam, so the parent can tell sliders apart and ask for the full
    // position with TBM_GETPOS. Without a parent nothing is sent.
    void Notify(UINT code) {
        HWND self = Hwnd(this);
        HWND parent = ::GetParent(self);
        if (!parent) return;
        const UINT message = orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL;
        ::SendMessage(parent, message, MAKEWPARAM(static_cast<int>(code), value()),
                      reinterpret_cast<LPARAM>(self));
    }

    // True once sliderReleased has reported the end of a drag; meaningful only within
    // mouseReleaseEvent.
    bool m_dragEnded = false;
};

QWidget* CreateSliderWidget(const WindowCreateArgs& args) {
    return new SliderWidget(args.parent, args.style);
}

// Carries out the trackbar messages on the widget. False means the message was not handled here,
// either because the widget is not a SliderWidget or because the message is unknown.
bool SliderProc(QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* slider = dynamic_cast<SliderWidget*>(widget);
    if (!slider) return false;
    // Signals stay blocked until return, so changes made by message are not announced as if the
    // user had made them.
    QSignalBlocker block(slider);
    *result = 0;
    switch (message) {
        case TBM_GETPOS:
            *result = slider->value();
            return true;
        case TBM_SETPOS:
            // Qt clamps the value to the range: 150 in a range of 0 to 100 becomes 100.
            slider->setValue(static_cast<int>(lParam));
            return true;
        case TBM_GETRANGEMIN:
            *result = slider->minimum();
            return true;
        case TBM_GETRANGEMAX:
            *result = slider->maximum();
            return true;
        case TBM_SETRANGE:
            // Both bounds are packed into lParam as 16-bit words. The casts to short restore the
            // sign: 0xFFCE is read as -50, not 65486.
            slider->setRange(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            return true;
        case TBM_SETRANGEMIN:
            // A minimum above the current maximum raises the maximum with it; likewise, a maximum
            // below the minimum lowers the minimum.
            slider->setMinimum(static_cast<int>(lParam));
            return true;
        case TBM_SETRANGEMAX:
            slider->setMaximum(static_cast<int>(lParam));
            return true;
        case TBM_GETLINESIZE:
            *result = slider->singleStep();
            return true;
        case TBM_SETLINESIZE:
            *result = slider->singleStep();
            slider->setSingleStep(static_cast<int>(lParam));
            return true;
        case TBM_GETPAGESIZE:
            *result = slider->pageStep();
            return true;
        case TBM_SETPAGESIZE:
            *result = slider->pageStep();
            slider->setPageStep(static_cast<int>(lParam));
            return true;
        case TBM_SETTICFREQ:
            slider->setTickInterval(static_cast<int>(wParam));
            return true;
        case TBM_SETTIC:
            // Qt draws evenly spaced ticks only; a single tick is accepted and not drawn
            *result = TRUE;
            return true;
        case TBM_CLEARTICS:
            slider->setTickInterval(0);
            return true;
        default:
            return false;
    }
}

}  // namespace

// Ties the class name to its creator and message handler. This must have run before a window of
// that class is created.
void RegisterSliderClass() {
    RegisterWindowFactory("msctls_trackbar32", CreateSliderWidget, SliderProc);
}

CSliderCtrl::~CSliderCtrl() = default;

BOOL CSliderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // Comes first because the window below is created by class name.
    RegisterControlClasses();
    return CWnd::Create("msctls_trackbar32", nullptr, style, rect, parent, id);
}

int CSliderCtrl::GetRangeMin() const {
    return static_cast<int>(::SendMessage(m_hWnd, TBM_GETRANGEMIN, 0, 0));
}
int CSliderCtrl::GetRangeMax() const {
    return static_cast<int>(::SendMessage(m_hWnd, TBM_GETRANGEMAX, 0, 0));
}
void CSliderCtrl::GetRange(int& minimum, int& maximum) const {
    minimum = GetRangeMin();
    maximum = GetRangeMax();
}
void CSliderCtrl::SetRangeMin(int minimum, BOOL redraw) {
    ::SendMessage(m_hWnd, TBM_SETRANGEMIN, static_cast<WPARAM>(redraw), minimum);
}
void CSliderCtrl::SetRangeMax(int maximum, BOOL redraw) {
    ::SendMessage(m_hWnd, TBM_SETRANGEMAX, static_cast<WPARAM>(redraw), maximum);
}
// Sends two messages with full-width bounds, so 70000 survives where the packed TBM_SETRANGE would
// cut it to 4464. Moving from 0..100 to 200..300 passes through 200..200, and a position of 50
// ends at 200.
void CSliderCtrl::SetRange(int minimum, int maximum, BOOL redraw) {
    SetRangeMin(minimum, FALSE);
    SetRangeMax(maximum, redraw);
}
int CSliderCtrl::GetPos() const {
    return static_cast<int>(::SendMessage(m_hWnd, TBM_GETPOS, 0, 0));
}
void CSliderCtrl::SetPos(int position) {
    ::SendMessage(m_hWnd, TBM_SETPOS, TRUE, position);
}
// Returns the previous page size, which the handler reads before storing the new one.
int CSliderCtrl::SetPageSize(int size) {
    return static_cast<int>(::SendMessage(m_hWnd, TBM_SETPAGESIZE, 0, size));
}
