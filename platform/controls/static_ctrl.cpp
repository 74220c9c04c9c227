// CStatic and the "STATIC" window class: a widget that paints the static's text, icon, rectangle
// or frame the way its style says.
#include "platform/controls/static_ctrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <cstdlib>

#include "platform/internal/control_classes.h"
#include "platform/internal/control_support.h"
#include "platform/internal/qt_handles.h"
#include "platform/internal/resource_data.h"
#include "platform/internal/window_factory.h"

using namespace control_support;

namespace {

constexpr int kEtchedLine = 2;

class StaticWidget : public QWidget {
public:
    StaticWidget(QWidget* parent, DWORD style, const char* text) : QWidget(parent), m_style(style) {
        setFocusPolicy(Qt::NoFocus);
        SetText(text ? text : "");
    }

    void SetText(const std::string& text) {
        m_text = text;
        if (Kind() == SS_ICON) m_icon = LoadIcon(text);
        update();
    }
    const std::string& Text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        switch (Kind()) {
            case SS_ICON:
                if (!m_icon.isNull()) painter.drawImage(0, 0, m_icon);
                break;
            case SS_BLACKRECT:
            case SS_GRAYRECT:
            case SS_WHITERECT:
                painter.fillRect(rect(), FrameColour());
                break;
            case SS_BLACKFRAME:
            case SS_GRAYFRAME:
            case SS_WHITEFRAME:
                painter.setPen(FrameColour());
                painter.drawRect(rect().adjusted(0, 0, -1, -1));
                break;
            case SS_ETCHEDHORZ:
                DrawEtched(painter, QRect(0, 0, width(), kEtchedLine));
                break;
            case SS_ETCHEDVERT:
                DrawEtched(painter, QRect(0, 0, kEtchedLine, height()));
                break;
            case SS_ETCHEDFRAME:
                DrawEtched(painter, rect());
                break;
            case SS_BITMAP:
                break;
            default:
                DrawText(painter);
                break;
        }
        if (m_style & SS_SUNKEN) DrawSunken(painter);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if ((StyleOf(this) & SS_NOTIFY) && event->button() == Qt::LeftButton) NotifyParent(this, STN_CLICKED);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if ((StyleOf(this) & SS_NOTIFY) && event->button() == Qt::LeftButton) NotifyParent(this, STN_DBLCLK);
    }

private:
    DWORD Kind() const { return m_style & SS_TYPEMASK; }

    QColor FrameColour() const {
        switch (Kind()) {
            case SS_BLACKRECT:
            case SS_BLACKFRAME:
                return Qt::black;
            case SS_WHITERECT:
            case SS_WHITEFRAME:
                return Qt::white;
            default:
                return QColor(0x80, 0x80, 0x80);
        }
    }

    void DrawText(QPainter& painter) {
        int flags = Qt::AlignTop;
        switch (Kind()) {
            case SS_CENTER:
                flags |= Qt::AlignHCenter | Qt::TextWordWrap;
                break;
            case SS_RIGHT:
                flags |= Qt::AlignRight | Qt::TextWordWrap;
                break;
            case SS_LEFTNOWORDWRAP:
            case SS_SIMPLE:
                flags |= Qt::AlignLeft;
                break;
            default:
                flags |= Qt::AlignLeft | Qt::TextWordWrap;
                break;
        }
        if (!(m_style & SS_NOPREFIX)) flags |= Qt::TextShowMnemonic;
        painter.setPen(
            palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        painter.setFont(font());
        painter.drawText(rect(), flags, QStringFromAnsi(m_text.c_str()));
    }

    /// An etched frame: a grey line with a white line inside and below it.
    static void DrawEtched(QPainter& painter, const QRect& r) {
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawRect(r.adjusted(0, 0, -2, -2));
        painter.setPen(Qt::white);
        painter.drawRect(r.adjusted(1, 1, -1, -1));
    }

    void DrawSunken(QPainter& painter) {
        QRect r = rect().adjusted(0, 0, -1, -1);
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(Qt::white);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }

    /// The icon an SS_ICON static names by number ("140" or "#140").
    static QImage LoadIcon(const std::string& name) {
        const char* digits = name.c_str();
        if (*digits == '#') ++digits;
        UINT id = static_cast<UINT>(std::strtoul(digits, nullptr, 10));
        if (id == 0) return QImage();
        QImage icon = LoadResourceImage("icon", id);
        return icon.isNull() ? LoadResourceImage("bitmap", id) : icon;
    }

    DWORD m_style;
    std::string m_text;
    QImage m_icon;
};

QWidget* CreateStaticWidget(const WindowCreateArgs& args) {
    auto* widget = new StaticWidget(args.parent, args.style, args.text);
    if (!(args.style & SS_NOTIFY)) widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    return widget;
}

bool StaticProc(QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (SetFontMessage(widget, message, wParam, result)) return true;
    auto* label = dynamic_cast<StaticWidget*>(widget);
    if (!label) return false;
    return AnswerTextMessage(label, message, wParam, lParam, result);
}

}  // namespace

void RegisterStaticClass() {
    RegisterWindowFactory("STATIC", CreateStaticWidget, StaticProc);
}

CStatic::~CStatic() = default;

BOOL CStatic::Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    RegisterControlClasses();
    return CWnd::Create("STATIC", text, style, rect, parent, id);
}
