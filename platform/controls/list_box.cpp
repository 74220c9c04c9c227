// CListBox and the "LISTBOX" window class: a widget that keeps the rows, the selection and the
// scroll position as the window system's list box does, paints plain rows itself and has
// owner-drawn rows drawn by the parent.
#include "platform/controls/list_box.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/internal/control_classes.h"
#include "platform/internal/control_support.h"
#include "platform/internal/owner_draw.h"
#include "platform/internal/qt_handles.h"
#include "platform/internal/surface.h"
#include "platform/internal/window_factory.h"

using namespace control_support;

namespace {

constexpr int kTextIndent = 2;
constexpr int kWheelRows = 3;
constexpr int kWheelNotch = 120;
constexpr int kClientEdge = 2;
const QColor kBorderColour(0x80, 0x80, 0x80);

struct Row {
    std::string text;
    UINT_PTR data = 0;
    bool selected = false;
};

class ListBoxWidget : public QWidget {
public:
    ListBoxWidget(QWidget* parent, DWORD style, DWORD exStyle) : QWidget(parent), m_style(style) {
        m_border = (exStyle & WS_EX_CLIENTEDGE) ? kClientEdge : (style & WS_BORDER) ? 1 : 0;
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_OpaquePaintEvent, !OwnerDraw());
        if (style & WS_VSCROLL) m_vbar = MakeBar(Qt::Vertical);
        if (style & WS_HSCROLL) m_hbar = MakeBar(Qt::Horizontal);
        LayoutBars();
    }

    // ---- kinds ----
    bool OwnerDraw() const { return m_style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE); }
    bool HasStrings() const { return !OwnerDraw() || (m_style & LBS_HASSTRINGS); }
    bool Extended() const { return m_style & LBS_EXTENDEDSEL; }
    bool Multiple() const { return m_style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL); }
    bool Notifies() const { return StyleOf(this) & LBS_NOTIFY; }
    int Count() const { return static_cast<int>(m_rows.size()); }
    bool Valid(int index) const { return index >= 0 && index < Count(); }
    const Row& RowAt(int index) const { return m_rows[static_cast<std::size_t>(index)]; }
    Row& RowAt(int index) { return m_rows[static_cast<std::size_t>(index)]; }

    // ---- rows ----
    int Add(LPARAM value) {
        Row row = MakeRow(value);
        int index = (m_style & LBS_SORT) ? SortedPosition(row) : Count();
        return InsertAt(index, std::move(row));
    }
    int Insert(int index, LPARAM value) {
        if (index == -1) index = Count();
        if (index < 0 || index > Count()) return LB_ERR;
        return InsertAt(index, MakeRow(value));
    }
    int Delete(int index) {
        if (!Valid(index)) return LB_ERR;
        m_rows.erase(m_rows.begin() + index);
        auto shift = [index](int& position) {
            if (position > index)
                --position;
            else if (position == index)
                position = -1;
        };
        shift(m_caret);
        shift(m_anchor);
        if (m_top > index) --m_top;
        ClampTop();
        Changed();
        return Count();
    }
    void Reset() {
        m_rows.clear();
        m_caret = m_anchor = -1;
        m_top = 0;
        Changed();
    }
    std::string TextOf(int index) const {
        if (HasStrings()) return RowAt(index).text;
        UINT_PTR value = RowAt(index).data;
        return std::string(reinterpret_cast<const char*>(&value), sizeof value);
    }
    int Find(int startAfter, LPARAM value, bool exact) const {
        int count = Count();
        if (count == 0) return LB_ERR;
        int start = (startAfter < -1 || startAfter >= count) ? -1 : startAfter;
        std::string text = HasStrings() ? TextArg(value) : std::string();
        for (int step = 1; step <= count; ++step) {
            int i = (start + step) % count;
            if (!HasStrings()) {
                if (RowAt(i).data == static_cast<UINT_PTR>(value)) return i;
            } else if (exact ? CompareNoCase(RowAt(i).text, text) == 0
                             : StartsWithNoCase(RowAt(i).text, text)) {
                return i;
            }
        }
        return LB_ERR;
    }

    // ---- selection ----
    int CurSel() const {
        if (Multiple()) return Count() == 0 ? LB_ERR : std::max(m_caret, 0);
        for (int i = 0; i < Count(); ++i) {
            if (RowAt(i).selected) return i;
        }
        return LB_ERR;
    }
    int SetCurSel(int index) {
        if (Multiple()) return LB_ERR;
        Selection before = Snapshot();
        for (Row& row : m_rows) row.selected = false;
        if (!Valid(index)) {
            Redraw(before);
            return LB_ERR;
        }
        RowAt(index).selected = true;
        m_caret = m_anchor = index;
        EnsureVisible(index);
        Redraw(before);
        return index;
    }
    int SetSel(int index, bool select) {
        if (!Multiple()) return LB_ERR;
        if (index != -1 && !Valid(index)) return LB_ERR;
        Selection before = Snapshot();
        if (index == -1) {
            for (Row& row : m_rows) row.selected = select;
        } else {
            RowAt(index).selected = select;
            if (select) m_caret = index;
        }
        Redraw(before);
        return LB_OKAY;
    }
    int SelectRange(bool select, int first, int last) {
        if (!Multiple()) return LB_ERR;
        if (first > last) std::swap(first, last);
        Selection before = Snapshot();
        for (int i = std::max(first, 0); i <= std::min(last, Count() - 1); ++i) RowAt(i).selected = select;
        Redraw(before);
        return LB_OKAY;
    }
    int SelCount() const {
        if (!Multiple()) return LB_ERR;
        return static_cast<int>(
            std::count_if(m_rows.begin(), m_rows.end(), [](const Row& r) { return r.selected; }));
    }
    int SelItems(int maxItems, int* items) const {
        if (!Multiple()) return LB_ERR;
        int found = 0;
        for (int i = 0; i < Count() && found < maxItems; ++i) {
            if (RowAt(i).selected) items[found++] = i;
        }
        return found;
    }
    int Caret() const { return Count() == 0 ? LB_ERR : std::max(m_caret, 0); }
    int SetCaret(int index, bool scroll) {
        if (!Valid(index)) return LB_ERR;
        Selection before = Snapshot();
        m_caret = index;
        if (scroll) EnsureVisible(index);
        Redraw(before);
        return LB_OKAY;
    }
    int Anchor() const { return m_anchor; }
    void SetAnchor(int index) { m_anchor = Valid(index) ? index : -1; }

    // ---- geometry ----
    int ItemHeight() {
        EnsureMeasured();
        if (m_itemHeight > 0) return m_itemHeight;
        return std::max(1, fontMetrics().height());
    }
    void SetItemHeight(int height) {
        m_itemHeight = std::max(1, height);
        m_measured = true;
        LayoutBars();
        Changed();
    }
    int Top() const { return m_top; }
    int SetTop(int index) {
        if (!Valid(index)) return LB_ERR;
        m_top = index;
        ClampTop();
        SyncBars();
        Refresh();
        return LB_OKAY;
    }
    int Extent() const { return m_extent; }
    void SetExtent(int extent) {
        m_extent = std::max(0, extent);
        LayoutBars();
        Refresh();
    }
    QRect ClientArea() const {
        QRect area = rect().adjusted(m_border, m_border, -m_border, -m_border);
        if (m_vbar && m_vbar->isVisibleTo(this)) area.setRight(area.right() - m_vbar->sizeHint().width());
        if (m_hbar && m_hbar->isVisibleTo(this)) area.setBottom(area.bottom() - m_hbar->sizeHint().height());
        return area;
    }
    QRect RowRect(int index) {
        QRect area = ClientArea();
        int height = ItemHeight();
        return QRect(area.left() - m_hOffset, area.top() + (index - m_top) * height, area.width() + m_hOffset,
                     height);
    }
    /// The row nearest to a point, and whether the point is off every row.
    int RowFromPoint(QPoint point, bool* outside) {
        QRect area = ClientArea();
        *outside = !area.contains(point);
        if (Count() == 0) {
            *outside = true;
            return 0;
        }
        int index = m_top + (point.y() - area.top()) / ItemHeight();
        if (point.y() < area.top()) index = m_top - 1;
        if (index >= Count() || index < 0) *outside = true;
        return std::clamp(index, 0, Count() - 1);
    }

    // ---- owner-drawn painting (WM_PAINT of a plain window) ----
    void PaintOwnerDrawn(const QRect& region) {
        HWND self = Hwnd(this);
        QImage* surface = WindowSurface(self);
        if (!surface) return;
        QRect area = ClientArea();
        int last = LastVisibleRow();
        {
            QPainter painter(surface);
            DrawBorder(painter);
            QRect below = area;
            if (last >= m_top) below.setTop(RowRect(last).bottom() + 1);
            if (below.isValid()) painter.fillRect(below, Qt::white);
        }
        for (int i = m_top; i <= last; ++i) {
            QRect row = RowRect(i);
            if (region.isEmpty() || row.intersects(region)) DrawRow(i, ODA_DRAWENTIRE);
        }
    }

protected:
    bool focusNextPrevChild(bool next) override {
        return TabMovesFocus(this) ? QWidget::focusNextPrevChild(next) : true;
    }
    void paintEvent(QPaintEvent* event) override {
        if (OwnerDraw()) return;
        QPainter painter(this);
        painter.fillRect(event->rect(), palette().color(QPalette::Base));
        DrawBorder(painter);
        QRect area = ClientArea();
        painter.setClipRect(area);
        painter.setFont(font());
        int last = LastVisibleRow();
        for (int i = m_top; i <= last; ++i) PaintPlainRow(painter, i);
    }
    void resizeEvent(QResizeEvent*) override {
        LayoutBars();
        Refresh();
    }
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::EnabledChange) {
            LayoutBars();
            Refresh();
        }
        QWidget::changeEvent(event);
    }
    void focusInEvent(QFocusEvent*) override { FocusChanged(); }
    void focusOutEvent(QFocusEvent*) override { FocusChanged(); }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        setFocus(Qt::MouseFocusReason);
        if (Count() == 0) return;
        bool outside = false;
        int index = RowFromPoint(event->position().toPoint(), &outside);
        m_dragging = !(m_style & LBS_MULTIPLESEL);
        UserSelect(index, event->modifiers(), false);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!m_dragging || !(event->buttons() & Qt::LeftButton) || Count() == 0) return;
        bool outside = false;
        int index = RowFromPoint(event->position().toPoint(), &outside);
        if (index != m_caret)
            UserSelect(index, event->modifiers() | (Extended() ? Qt::ShiftModifier : Qt::NoModifier), true);
    }
    void mouseReleaseEvent(QMouseEvent*) override { m_dragging = false; }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        mousePressEvent(event);
        if (event->button() == Qt::LeftButton && Count() > 0 && Notifies()) NotifyParent(this, LBN_DBLCLK);
    }
    void wheelEvent(QWheelEvent* event) override {
        int steps = event->angleDelta().y() / kWheelNotch;
        if (steps == 0 || Count() == 0) return;
        m_top -= steps * kWheelRows;
        ClampTop();
        SyncBars();
        Refresh();
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (Count() == 0) return QWidget::keyPressEvent(event);
        int caret = std::max(m_caret, 0);
        int page = std::max(1, FullRows() - 1);
        int target = -1;
        switch (event->key()) {
            case Qt::Key_Up:
                target = caret - 1;
                break;
            case Qt::Key_Down:
                target = caret + 1;
                break;
            case Qt::Key_PageUp:
                target = caret - page;
                break;
            case Qt::Key_PageDown:
                target = caret + page;
                break;
            case Qt::Key_Home:
                target = 0;
                break;
            case Qt::Key_End:
                target = Count() - 1;
                break;
            case Qt::Key_Space:
                if (m_style & LBS_MULTIPLESEL) UserSelect(caret, Qt::NoModifier, false);
                return;
            default:
                if (!SearchByCharacter(event->text())) QWidget::keyPressEvent(event);
                return;
        }
        target = std::clamp(target, 0, Count() - 1);
        if (m_style & LBS_MULTIPLESEL) {
            SetCaret(target, true);
        } else {
            UserSelect(target, event->modifiers(), false);
        }
    }

private:
    using Selection = std::pair<std::vector<bool>, int>;

    QScrollBar* MakeBar(Qt::Orientation orientation) {
        auto* bar = new QScrollBar(orientation, this);
        bar->setFocusPolicy(Qt::NoFocus);
        bar->hide();
        connect(bar, &QScrollBar::valueChanged, this, [this, orientation](int value) {
            if (orientation == Qt::Vertical) {
                if (value == m_top) return;
                m_top = value;
            } else {
                if (value == m_hOffset) return;
                m_hOffset = value;
            }
            Refresh();
        });
        return bar;
    }

    Row MakeRow(LPARAM value) const {
        Row row;
        if (HasStrings())
            row.text = TextArg(value);
        else
            row.data = static_cast<UINT_PTR>(value);
        return row;
    }
    int SortedPosition(const Row& row) {
        auto less = [this](const Row& a, const Row& b) { return CompareRows(a, b) < 0; };
        return static_cast<int>(std::upper_bound(m_rows.begin(), m_rows.end(), row, less) - m_rows.begin());
    }
    /// Rows with texts compare ignoring case; rows without ask the owner's CompareItem.
    int CompareRows(const Row& a, const Row& b) {
        if (HasStrings()) return CompareNoCase(a.text, b.text);
        auto* list = dynamic_cast<CListBox*>(CWnd::FromHandlePermanent(Hwnd(this)));
        if (!list) return 0;
        COMPAREITEMSTRUCT compare;
        compare.CtlType = ODT_LISTBOX;
        compare.CtlID = static_cast<UINT>(IdOf(this));
        compare.hwndItem = Hwnd(this);
        compare.itemData1 = a.data;
        compare.itemData2 = b.data;
        return list->CompareItem(&compare);
    }
    int InsertAt(int index, Row row) {
        m_rows.insert(m_rows.begin() + index, std::move(row));
        for (int* position : {&m_caret, &m_anchor}) {
            if (*position >= index) ++*position;
        }
        Changed();
        return index;
    }

    Selection Snapshot() const {
        std::vector<bool> selected;
        selected.reserve(m_rows.size());
        for (const Row& row : m_rows) selected.push_back(row.selected);
        return {selected, m_caret};
    }
    /// A selection change by the user: the mouse or the keys, with the modifiers of extended
    /// selection; the parent hears of it when the selection changed.
    void UserSelect(int index, Qt::KeyboardModifiers modifiers, bool dragging) {
        if (m_style & LBS_NOSEL) return;
        Selection before = Snapshot();
        if (m_style & LBS_MULTIPLESEL) {
            RowAt(index).selected = !RowAt(index).selected;
        } else if (Extended()) {
            SelectExtended(index, modifiers, dragging);
        } else {
            for (Row& row : m_rows) row.selected = false;
            RowAt(index).selected = true;
        }
        m_caret = index;
        if (!Extended() || !(modifiers & Qt::ShiftModifier)) m_anchor = index;
        EnsureVisible(index);
        bool changed = Snapshot().first != before.first;
        Redraw(before);
        if (changed && Notifies()) NotifyParent(this, LBN_SELCHANGE);
    }
    void SelectExtended(int index, Qt::KeyboardModifiers modifiers, bool dragging) {
        if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::ShiftModifier) && !dragging) {
            RowAt(index).selected = !RowAt(index).selected;
            return;
        }
        int anchor = (modifiers & Qt::ShiftModifier) && Valid(m_anchor) ? m_anchor : index;
        int first = std::min(anchor, index), last = std::max(anchor, index);
        for (int i = 0; i < Count(); ++i) {
            bool inRange = i >= first && i <= last;
            if (inRange)
                RowAt(i).selected = true;
            else if (!(modifiers & Qt::ControlModifier))
                RowAt(i).selected = false;
        }
    }
    /// A typed character selects the next row whose text begins with it.
    bool SearchByCharacter(const QString& typed) {
        if (!HasStrings() || typed.isEmpty() || !typed.at(0).isPrint()) return false;
        int found = Find(m_caret, reinterpret_cast<LPARAM>(AnsiFromQString(typed.left(1)).c_str()), false);
        if (found == LB_ERR) return true;
        if (m_style & LBS_MULTIPLESEL)
            SetCaret(found, true);
        else
            UserSelect(found, Qt::NoModifier, false);
        return true;
    }

    // ---- scrolling ----
    int FullRows() { return std::max(1, ClientArea().height() / ItemHeight()); }
    int LastVisibleRow() {
        int height = ItemHeight();
        int rows = (ClientArea().height() + height - 1) / height;
        return std::min(Count() - 1, m_top + rows - 1);
    }
    void ClampTop() { m_top = std::clamp(m_top, 0, std::max(0, Count() - FullRows())); }
    void EnsureVisible(int index) {
        if (!Valid(index)) return;
        if (index < m_top)
            m_top = index;
        else if (index >= m_top + FullRows())
            m_top = index - FullRows() + 1;
        ClampTop();
        SyncBars();
    }
    void LayoutBars() {
        QRect inside = rect().adjusted(m_border, m_border, -m_border, -m_border);
        int barWidth = m_vbar ? m_vbar->sizeHint().width() : 0;
        int barHeight = m_hbar ? m_hbar->sizeHint().height() : 0;
        bool needV = false, needH = false;
        if (m_vbar) {
            int rows = std::max(1, (inside.height() - (m_hbar && m_extent > inside.width() ? barHeight : 0)) /
                                       std::max(1, m_itemHeight > 0 ? m_itemHeight : fontMetrics().height()));
            needV = Count() > rows || (m_style & LBS_DISABLENOSCROLL);
        }
        if (m_hbar) needH = m_extent > inside.width() - (needV ? barWidth : 0);
        if (m_vbar) {
            m_vbar->setGeometry(inside.right() - barWidth + 1, inside.top(), barWidth,
                                inside.height() - (needH ? barHeight : 0));
            m_vbar->setVisible(needV);
        }
        if (m_hbar) {
            m_hbar->setGeometry(inside.left(), inside.bottom() - barHeight + 1,
                                inside.width() - (needV ? barWidth : 0), barHeight);
            m_hbar->setVisible(needH);
        }
        ClampTop();
        SyncBars();
    }
    void SyncBars() {
        if (m_vbar) {
            QSignalBlocker block(m_vbar);
            int maxTop = std::max(0, Count() - FullRows());
            m_vbar->setRange(0, maxTop);
            m_vbar->setPageStep(FullRows());
            m_vbar->setValue(m_top);
            m_vbar->setEnabled(maxTop > 0);
        }
        if (m_hbar) {
            QSignalBlocker block(m_hbar);
            int maxOffset = std::max(0, m_extent - ClientArea().width());
            m_hbar->setRange(0, maxOffset);
            m_hbar->setPageStep(std::max(1, ClientArea().width()));
            m_hOffset = std::min(m_hOffset, maxOffset);
            m_hbar->setValue(m_hOffset);
        }
    }

    // ---- measuring and drawing ----
    /// An owner-drawn list asks its owner for the row height once, when it first needs it and
    /// its object is attached (or it is on the screen), so the owner's MeasureItem is reached.
    void EnsureMeasured() {
        if (m_measured || !OwnerDraw()) return;
        HWND self = Hwnd(this);
        if (!CWnd::FromHandlePermanent(self) && !isVisible()) return;
        m_measured = true;
        UINT height = SendMeasureItem(this, ODT_LISTBOX, 0, static_cast<UINT>(ClientArea().width()),
                                      static_cast<UINT>(fontMetrics().height()));
        m_itemHeight = static_cast<int>(std::max(1u, height));
        LayoutBars();
    }
    UINT StateOf(int index) const {
        UINT state = 0;
        if (RowAt(index).selected) state |= ODS_SELECTED;
        if (index == m_caret && hasFocus()) state |= ODS_FOCUS;
        if (!isEnabled()) state |= ODS_DISABLED;
        return state;
    }
    bool RowOnScreen(int index) { return Valid(index) && index >= m_top && index <= LastVisibleRow(); }
    void DrawRow(int index, UINT action) {
        SendDrawItem(this, ODT_LISTBOX, static_cast<UINT>(index), action, StateOf(index), RowRect(index),
                     RowAt(index).data);
    }
    /// After a selection or focus change: owner-drawn rows are redrawn at once for what changed
    /// (ODA_SELECT, ODA_FOCUS), plain lists repaint.
    void Redraw(const Selection& before) {
        if (!OwnerDraw()) {
            update();
            return;
        }
        if (!isVisible()) return;
        for (int i = m_top; i <= LastVisibleRow(); ++i) {
            bool was = static_cast<std::size_t>(i) < before.first.size() &&
                       before.first[static_cast<std::size_t>(i)];
            if (was != RowAt(i).selected) DrawRow(i, ODA_SELECT);
        }
        if (before.second != m_caret && hasFocus()) {
            if (RowOnScreen(before.second)) DrawRow(before.second, ODA_FOCUS);
            if (RowOnScreen(m_caret)) DrawRow(m_caret, ODA_FOCUS);
        }
    }
    void FocusChanged() {
        if (!OwnerDraw()) {
            update();
            return;
        }
        if (RowOnScreen(m_caret)) DrawRow(m_caret, ODA_FOCUS);
    }
    /// Rows were added or removed: the scroll bars follow and the list repaints.
    void Changed() {
        LayoutBars();
        Refresh();
    }
    void Refresh() {
        if (OwnerDraw())
            ::InvalidateRect(Hwnd(this), nullptr, TRUE);
        else
            update();
    }
    void DrawBorder(QPainter& painter) {
        if (m_border == 0) return;
        QRect outline = rect().adjusted(0, 0, -1, -1);
        painter.setPen(m_border == kClientEdge ? kBorderColour : QColor(Qt::black));
        painter.drawRect(outline);
        if (m_border == kClientEdge) {
            painter.setPen(Qt::black);
            painter.drawRect(outline.adjusted(1, 1, -1, -1));
        }
    }
    void PaintPlainRow(QPainter& painter, int index) {
        QRect row = RowRect(index);
        const bool selected = RowAt(index).selected;
        QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
        if (selected) painter.fillRect(row, palette().color(group, QPalette::Highlight));
        painter.setPen(palette().color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter.drawText(row.adjusted(kTextIndent, 0, 0, 0),
                         Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                         QStringFromAnsi(RowAt(index).text.c_str()));
        if (index == m_caret && hasFocus()) {
            QPen dotted(palette().color(group, selected ? QPalette::HighlightedText : QPalette::Text));
            dotted.setStyle(Qt::DotLine);
            painter.setPen(dotted);
            painter.drawRect(row.adjusted(0, 0, -1, -1));
        }
    }

    DWORD m_style;
    int m_border = 0;
    std::vector<Row> m_rows;
    int m_caret = -1;
    int m_anchor = -1;
    int m_top = 0;
    int m_hOffset = 0;
    int m_extent = 0;
    int m_itemHeight = 0;
    bool m_measured = false;
    bool m_dragging = false;
    QScrollBar* m_vbar = nullptr;
    QScrollBar* m_hbar = nullptr;
};

QWidget* CreateListBoxWidget(const WindowCreateArgs& args) {
    auto* list = new ListBoxWidget(args.parent, args.style, args.exStyle);
    if (list->OwnerDraw()) MarkOwnerDrawn(args);
    return list;
}

LRESULT ItemRect(ListBoxWidget* list, int index, LPARAM lParam) {
    if (!list->Valid(index) || !lParam) return LB_ERR;
    QRect row = list->RowRect(index);
    *reinterpret_cast<RECT*>(lParam) = RECT{row.left(), row.top(), row.right() + 1, row.bottom() + 1};
    return LB_OKAY;
}

LRESULT ItemFromPoint(ListBoxWidget* list, LPARAM lParam) {
    bool outside = false;
    int index = list->RowFromPoint(QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), &outside);
    return MAKELPARAM(index, outside ? 1 : 0);
}

/// The list's own messages; returns false for the others.
bool RowMessage(ListBoxWidget* list, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const int index = static_cast<int>(wParam);
    switch (message) {
        case LB_ADDSTRING:
            *result = list->Add(lParam);
            return true;
        case LB_INSERTSTRING:
            *result = list->Insert(index, lParam);
            return true;
        case LB_DELETESTRING:
            *result = list->Delete(index);
            return true;
        case LB_RESETCONTENT:
            list->Reset();
            *result = 0;
            return true;
        case LB_GETCOUNT:
            *result = list->Count();
            return true;
        case LB_GETTEXT:
            *result = list->Valid(index) ? CopyTextUnbounded(list->TextOf(index), lParam)
                                         : static_cast<LRESULT>(LB_ERR);
            return true;
        case LB_GETTEXTLEN:
            *result = list->Valid(index) ? static_cast<LRESULT>(list->TextOf(index).size())
                                         : static_cast<LRESULT>(LB_ERR);
            return true;
        case LB_FINDSTRING:
        case LB_FINDSTRINGEXACT:
            *result = list->Find(index, lParam, message == LB_FINDSTRINGEXACT);
            return true;
        case LB_SELECTSTRING: {
            int found = list->Find(index, lParam, false);
            if (found != LB_ERR) list->Multiple() ? list->SetSel(found, true) : list->SetCurSel(found);
            *result = found;
            return true;
        }
        case LB_GETITEMDATA:
            *result = list->Valid(index) ? static_cast<LRESULT>(list->RowAt(index).data)
                                         : static_cast<LRESULT>(LB_ERR);
            return true;
        case LB_SETITEMDATA:
            if (list->Valid(index)) list->RowAt(index).data = static_cast<UINT_PTR>(lParam);
            *result = list->Valid(index) ? static_cast<LRESULT>(LB_OKAY) : static_cast<LRESULT>(LB_ERR);
            return true;
        default:
            return false;
    }
}

bool SelectionMessage(ListBoxWidget* list, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
        case LB_GETCURSEL:
            *result = list->CurSel();
            return true;
        case LB_SETCURSEL:
            *result = list->SetCurSel(static_cast<int>(wParam));
            return true;
        case LB_GETSEL: {
            int index = static_cast<int>(wParam);
            *result =
                list->Valid(index) ? (list->RowAt(index).selected ? 1 : 0) : static_cast<LRESULT>(LB_ERR);
            return true;
        }
        case LB_SETSEL:
            *result = list->SetSel(static_cast<int>(lParam), wParam != 0);
            return true;
        case LB_SELITEMRANGE:
            *result = list->SelectRange(wParam != 0, LOWORD(lParam), HIWORD(lParam));
            return true;
        case LB_GETSELCOUNT:
            *result = list->SelCount();
            return true;
        case LB_GETSELITEMS:
            *result = list->SelItems(static_cast<int>(wParam), reinterpret_cast<int*>(lParam));
            return true;
        case LB_GETCARETINDEX:
            *result = list->Caret();
            return true;
        case LB_SETCARETINDEX:
            *result = list->SetCaret(static_cast<int>(wParam), LOWORD(lParam) == 0);
            return true;
        case LB_GETANCHORINDEX:
            *result = list->Anchor();
            return true;
        case LB_SETANCHORINDEX:
            list->SetAnchor(static_cast<int>(wParam));
            *result = 0;
            return true;
        default:
            return false;
    }
}

bool GeometryMessage(ListBoxWidget* list, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
        case LB_GETTOPINDEX:
            *result = list->Top();
            return true;
        case LB_SETTOPINDEX:
            *result = list->SetTop(static_cast<int>(wParam));
            return true;
        case LB_GETITEMRECT:
            *result = ItemRect(list, static_cast<int>(wParam), lParam);
            return true;
        case LB_ITEMFROMPOINT:
            *result = ItemFromPoint(list, lParam);
            return true;
        case LB_GETHORIZONTALEXTENT:
            *result = list->Extent();
            return true;
        case LB_SETHORIZONTALEXTENT:
            list->SetExtent(static_cast<int>(wParam));
            *result = 0;
            return true;
        case LB_GETITEMHEIGHT:
            *result = list->ItemHeight();
            return true;
        case LB_SETITEMHEIGHT:
            list->SetItemHeight(LOWORD(lParam));
            *result = 0;
            return true;
        case WM_PAINT:
            if (!list->OwnerDraw()) return false;
            list->PaintOwnerDrawn(PaintRegion(Hwnd(list)));
            *result = 0;
            return true;
        default:
            return false;
    }
}

bool ListBoxProc(QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (SetFontMessage(widget, message, wParam, result)) return true;
    auto* list = dynamic_cast<ListBoxWidget*>(widget);
    if (!list) return false;
    return RowMessage(list, message, wParam, lParam, result) ||
           SelectionMessage(list, message, wParam, lParam, result) ||
           GeometryMessage(list, message, wParam, lParam, result);
}

}  // namespace

void RegisterListBoxClass() {
    RegisterWindowFactory("LISTBOX", CreateListBoxWidget, ListBoxProc);
}

CListBox::~CListBox() = default;

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    RegisterControlClasses();
    return CWnd::Create("LISTBOX", nullptr, style, rect, parent, id);
}

LRESULT CListBox::Send(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

int CListBox::GetCount() const {
    return static_cast<int>(Send(LB_GETCOUNT));
}
int CListBox::GetCurSel() const {
    return static_cast<int>(Send(LB_GETCURSEL));
}
int CListBox::SetCurSel(int index) {
    return static_cast<int>(Send(LB_SETCURSEL, static_cast<WPARAM>(index)));
}
int CListBox::GetSel(int index) const {
    return static_cast<int>(Send(LB_GETSEL, static_cast<WPARAM>(index)));
}
int CListBox::SetSel(int index, BOOL select) {
    return static_cast<int>(Send(LB_SETSEL, static_cast<WPARAM>(select), index));
}
int CListBox::GetSelCount() const {
    return static_cast<int>(Send(LB_GETSELCOUNT));
}
int CListBox::GetSelItems(int maxItems, int* items) const {
    return static_cast<int>(
        Send(LB_GETSELITEMS, static_cast<WPARAM>(maxItems), reinterpret_cast<LPARAM>(items)));
}
int CListBox::SelItemRange(BOOL select, int first, int last) {
    return static_cast<int>(Send(LB_SELITEMRANGE, static_cast<WPARAM>(select), MAKELPARAM(first, last)));
}
int CListBox::GetCaretIndex() const {
    return static_cast<int>(Send(LB_GETCARETINDEX));
}
int CListBox::SetCaretIndex(int index, BOOL scroll) {
    return static_cast<int>(
        Send(LB_SETCARETINDEX, static_cast<WPARAM>(index), MAKELPARAM(scroll ? 0 : 1, 0)));
}

int CListBox::AddString(const char* text) {
    return static_cast<int>(Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}
int CListBox::InsertString(int index, const char* text) {
    return static_cast<int>(
        Send(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
}
int CListBox::DeleteString(UINT index) {
    return static_cast<int>(Send(LB_DELETESTRING, index));
}
void CListBox::ResetContent() {
    Send(LB_RESETCONTENT);
}

int CListBox::GetText(int index, char* buffer, int size) const {
    if (!buffer || size <= 0) return LB_ERR;
    std::string text;
    GetText(index, text);
    if (GetTextLen(index) == LB_ERR) {
        buffer[0] = '\0';
        return LB_ERR;
    }
    return static_cast<int>(CopyTextOut(text, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

void CListBox::GetText(int index, std::string& text) const {
    int length = GetTextLen(index);
    if (length == LB_ERR) {
        text.clear();
        return;
    }
    std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
    Send(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
    buffer.resize(static_cast<std::size_t>(length));
    text = buffer;
}

int CListBox::GetTextLen(int index) const {
    return static_cast<int>(Send(LB_GETTEXTLEN, static_cast<WPARAM>(index)));
}
int CListBox::FindString(int startAfter, const char* text) const {
    return static_cast<int>(
        Send(LB_FINDSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
}
int CListBox::FindStringExact(int startAfter, const char* text) const {
    return static_cast<int>(
        Send(LB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
}
int CListBox::SelectString(int startAfter, const char* text) {
    return static_cast<int>(
        Send(LB_SELECTSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
}

UINT_PTR CListBox::GetItemData(int index) const {
    return static_cast<UINT_PTR>(Send(LB_GETITEMDATA, static_cast<WPARAM>(index)));
}
int CListBox::SetItemData(int index, UINT_PTR data) {
    return static_cast<int>(Send(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}
void* CListBox::GetItemDataPtr(int index) const {
    return reinterpret_cast<void*>(GetItemData(index));
}
int CListBox::SetItemDataPtr(int index, void* data) {
    return SetItemData(index, reinterpret_cast<UINT_PTR>(data));
}

int CListBox::GetTopIndex() const {
    return static_cast<int>(Send(LB_GETTOPINDEX));
}
int CListBox::SetTopIndex(int index) {
    return static_cast<int>(Send(LB_SETTOPINDEX, static_cast<WPARAM>(index)));
}
int CListBox::GetItemRect(int index, RECT* rect) const {
    return static_cast<int>(Send(LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
}
UINT CListBox::ItemFromPoint(CPoint point, BOOL& outside) const {
    LRESULT answer = Send(LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
    outside = HIWORD(static_cast<std::uintptr_t>(answer)) ? TRUE : FALSE;
    return LOWORD(static_cast<std::uintptr_t>(answer));
}
int CListBox::GetHorizontalExtent() const {
    return static_cast<int>(Send(LB_GETHORIZONTALEXTENT));
}
void CListBox::SetHorizontalExtent(int extent) {
    Send(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(extent));
}
int CListBox::GetItemHeight(int index) const {
    return static_cast<int>(Send(LB_GETITEMHEIGHT, static_cast<WPARAM>(index)));
}
int CListBox::SetItemHeight(int index, UINT height) {
    return static_cast<int>(Send(LB_SETITEMHEIGHT, static_cast<WPARAM>(index), MAKELPARAM(height, 0)));
}

void CListBox::DrawItem(DRAWITEMSTRUCT* /*drawItem*/) {}
void CListBox::MeasureItem(MEASUREITEMSTRUCT* /*measureItem*/) {}
int CListBox::CompareItem(COMPAREITEMSTRUCT* /*compareItem*/) {
    return 0;
}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
        case WM_DRAWITEM:
            DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
            break;
        case WM_MEASUREITEM:
            MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
            break;
        default:
            return CWnd::OnChildNotify(message, wParam, lParam, result);
    }
    if (result) *result = TRUE;
    return TRUE;
}
