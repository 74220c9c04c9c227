// CComboBox and the "COMBOBOX" window class over QComboBox. The selection and the edit field
// follow the window system's rules: inserting never selects, deleting the selected entry
// leaves none selected, and the field keeps its text.
#include "platform/controls/combo_box.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QResizeEvent>
#include <algorithm>

#include "platform/internal/control_classes.h"
#include "platform/internal/control_support.h"
#include "platform/internal/qt_handles.h"
#include "platform/internal/window_factory.h"

using namespace control_support;

namespace {

constexpr int kDataRole = Qt::UserRole;
constexpr LRESULT kError = CB_ERR;
// CBS_DROPDOWNLIST (3) contains the bits of CBS_SIMPLE (1) and CBS_DROPDOWN (2), so the two bits
// are read as one number.
constexpr DWORD kKindMask = 0x3;
constexpr int kVisibleEntries = 10;
constexpr int kUnlimitedField = 32767;

class ComboBoxWidget : public QComboBox {
public:
    ComboBoxWidget(QWidget* parent, DWORD style) : QComboBox(parent), m_style(style) {
        const DWORD kind = style & kKindMask;
        setEditable(kind == CBS_DROPDOWN || kind == CBS_SIMPLE);
        // Otherwise Qt would add the typed text to the list when Enter is pressed in the field.
        setInsertPolicy(QComboBox::NoInsert);
        setMaxVisibleItems(kVisibleEntries);
        if (!(style & WS_TABSTOP)) setFocusPolicy(Qt::ClickFocus);
        // activated fires only for a choice by the user, so CB_SETCURSEL sends no CBN_SELCHANGE.
        connect(this, &QComboBox::activated, this, [this] { NotifyParent(this, CBN_SELCHANGE); });
        // The field exists only once setEditable(true) has run, so this must stay below it.
        // textEdited covers the user's typing but not setEditText.
        if (lineEdit()) {
            connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
                NotifyParent(this, CBN_EDITUPDATE);
                NotifyParent(this, CBN_EDITCHANGE);
            });
        }
    }

    int Count() const { return static_cast<int>(count()); }
    bool Valid(int index) const { return index >= 0 && index < Count(); }
    std::string TextAt(int index) const { return AnsiFromQString(itemText(index)); }

    /// Inserts without changing the selection or the field's text (Qt would select the first
    /// entry of an empty box).
    int InsertAt(int index, const std::string& text) {
        // Must be a named local, so that its destructor runs after insertItem. In an empty box
        // insertItem moves the current index from -1 to 0, and keep moves it back to -1.
        KeepSelection keep(this);
        insertItem(index, QStringFromAnsi(text.c_str()));
        return index;
    }
    // With CBS_SORT the entry goes behind those that are not greater, ignoring case, which relies
    // on a list already in order. Adding "bob" to Anna, Bob, Carl gives index 2. Without the style
    // it goes to the end.
    int Add(const std::string& text) {
        int index = Count();
        if (m_style & CBS_SORT) {
            index = 0;
            while (index < Count() && CompareNoCase(TextAt(index), text) <= 0) ++index;
        }
        return InsertAt(index, text);
    }
    // Answers the number of entries left, or CB_ERR for a bad index. Qt would select a neighbour
    // of a deleted selected entry, so the index is forced to -1; that empties the field, which is
    // why its text is saved first and written back.
    int Delete(int index) {
        if (!Valid(index)) return CB_ERR;
        const bool wasSelected = index == currentIndex();
        QString field = currentText();
        {
            QSignalBlocker block(this);
            removeItem(index);
            if (wasSelected) setCurrentIndex(-1);
        }
        if (wasSelected && isEditable()) setEditText(field);
        return Count();
    }
    void Reset() {
        QSignalBlocker block(this);
        clear();
        if (isEditable()) setEditText(QString());
    }
    // Any index outside the list, -1 included, clears the selection and the field and answers
    // CB_ERR, so CB_ERR after a deliberate -1 is no failure.
    int Select(int index) {
        QSignalBlocker block(this);
        if (!Valid(index)) {
            setCurrentIndex(-1);
            if (isEditable()) setEditText(QString());
            return CB_ERR;
        }
        setCurrentIndex(index);
        return index;
    }
    // Searches in a circle from the entry after startAfter, which is itself examined last. With 4
    // entries and startAfter 2 the order is 3, 0, 1, 2. An out-of-range start counts as -1, so the
    // search begins at 0 and the remainder never goes negative.
    int Find(int startAfter, const std::string& text, bool exact) const {
        int total = Count();
        if (total == 0) return CB_ERR;
        int start = (startAfter < -1 || startAfter >= total) ? -1 : startAfter;
        for (int step = 1; step <= total; ++step) {
            int i = (start + step) % total;
            std::string entry = TextAt(i);
            if (exact ? CompareNoCase(entry, text) == 0 : StartsWithNoCase(entry, text)) return i;
        }
        return CB_ERR;
    }
    void SetText(const std::string& text) {
        if (isEditable()) {
            setEditText(QStringFromAnsi(text.c_str()));
            return;
        }
        // A list without a field can show only one of its entries: the text selects the entry
        // equal to it apart from case, and no match clears the selection, since CB_ERR is no valid
        // index.
        Select(Find(-1, text, true));
    }
    /// The field's text, or the selected entry's for a list without a field.
    std::string Text() const { return AnsiFromQString(currentText()); }
    void showPopup() override {
        // Sent before the list opens, so a parent that fills the list on CBN_DROPDOWN has its
        // entries shown.
        NotifyParent(this, CBN_DROPDOWN);
        QComboBox::showPopup();
    }
    void hidePopup() override {
        QComboBox::hidePopup();
        NotifyParent(this, CBN_CLOSEUP);
    }
    void SetLimit(int limit) {
        // A limit of 0 or less lifts the restriction; without a field the call does nothing.
        if (lineEdit()) lineEdit()->setMaxLength(limit > 0 ? limit : kUnlimitedField);
    }

protected:
    bool focusNextPrevChild(bool next) override {
        // Answering true without moving tells Qt the Tab key is dealt with, so the focus stays.
        return TabMovesFocus(this) ? QComboBox::focusNextPrevChild(next) : true;
    }
    /// The window is as high as the field; a larger height given to it is the open list's.
    void resizeEvent(QResizeEvent* event) override {
        int fieldHeight = sizeHint().height();
        // resize raises a second event with the field's height, and that one reaches the base
        // class. A window made 200 high whose field needs 24 keeps its width and becomes 24 high.
        if (event->size().height() != fieldHeight) {
            resize(event->size().width(), fieldHeight);
            return;
        }
        QComboBox::resizeEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override {
        QComboBox::focusInEvent(event);
        NotifyParent(this, CBN_SETFOCUS);
    }
    void focusOutEvent(QFocusEvent* event) override {
        QComboBox::focusOutEvent(event);
        NotifyParent(this, CBN_KILLFOCUS);
    }

private:
    // Saves the selection and the field and restores them when it is destroyed. m_block is
    // released only after the destructor's body, so the restoring sends no signals from the box
    // either.
    struct KeepSelection {
        explicit KeepSelection(ComboBoxWidget* box)
            : m_box(box), m_index(box->currentIndex()), m_field(box->currentText()), m_block(box) {}
        ~KeepSelection() {
            // Only "none selected" needs restoring: Qt itself moves the index along when an entry
            // is inserted above the selected one. The index comes before the field because
            // setCurrentIndex(-1) empties the field.
            if (m_index == -1 && m_box->currentIndex() != -1) m_box->setCurrentIndex(-1);
            if (m_box->isEditable() && m_box->currentText() != m_field) m_box->setEditText(m_field);
        }
        ComboBoxWidget* m_box;
        int m_index;
        QString m_field;
        QSignalBlocker m_block;
    };

    DWORD m_style;
};

QWidget* CreateComboBoxWidget(const WindowCreateArgs& args) {
    auto* box = new ComboBoxWidget(args.parent, args.style);
    if (args.text && *args.text) box->SetText(args.text);
    return box;
}

// Answers the messages about entries and selection; true means *result is set. index comes back
// from the unsigned wParam with its sign, so a caller's -1 is -1 again.
bool ListMessage(ComboBoxWidget* box, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const int index = static_cast<int>(static_cast<LPARAM>(wParam));
    switch (message) {
        case CB_ADDSTRING:
            *result = box->Add(TextArg(lParam));
            return true;
        case CB_INSERTSTRING:
            // -1 appends, and an index equal to the count is allowed as well. The position is
            // taken as given even with CBS_SORT, unlike CB_ADDSTRING.
            if (index == -1)
                *result = box->InsertAt(box->Count(), TextArg(lParam));
            else
                *result =
                    index >= 0 && index <= box->Count() ? box->InsertAt(index, TextArg(lParam)) : kError;
            return true;
        case CB_DELETESTRING:
            *result = box->Delete(index);
            return true;
        case CB_RESETCONTENT:
            box->Reset();
            *result = CB_OKAY;
            return true;
        case CB_GETCOUNT:
            *result = box->Count();
            return true;
        case CB_GETCURSEL:
            *result = box->currentIndex() >= 0 ? static_cast<LRESULT>(box->currentIndex()) : kError;
            return true;
        case CB_SETCURSEL:
            *result = box->Select(index);
            return true;
        // The copy has no size limit: the caller's buffer must hold CB_GETLBTEXTLEN characters
        // plus the terminator.
        case CB_GETLBTEXT:
            *result = box->Valid(index) ? CopyTextUnbounded(box->TextAt(index), lParam) : kError;
            return true;
        case CB_GETLBTEXTLEN:
            *result = box->Valid(index) ? static_cast<LRESULT>(box->TextAt(index).size()) : kError;
            return true;
        case CB_FINDSTRING:
        case CB_FINDSTRINGEXACT:
            *result = box->Find(index, TextArg(lParam), message == CB_FINDSTRINGEXACT);
            return true;
        case CB_SELECTSTRING: {
            // Matches the beginning of an entry. Without a match the present selection stays,
            // unlike CB_SETCURSEL with a bad index.
            int found = box->Find(index, TextArg(lParam), false);
            if (found != CB_ERR) box->Select(found);
            *result = found;
            return true;
        }
        // An entry without data answers 0. Stored data of -1 looks the same as CB_ERR.
        case CB_GETITEMDATA:
            *result = box->Valid(index) ? static_cast<LRESULT>(box->itemData(index, kDataRole).toULongLong())
                                        : kError;
            return true;
        case CB_SETITEMDATA:
            if (box->Valid(index))
                box->setItemData(index, QVariant::fromValue<qulonglong>(static_cast<qulonglong>(lParam)),
                                 kDataRole);
            *result = box->Valid(index) ? static_cast<LRESULT>(CB_OKAY) : kError;
            return true;
        default:
            return false;
    }
}

bool FieldMessage(ComboBoxWidget* box, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (AnswerTextMessage(box, message, wParam, lParam, result)) return true;
    switch (message) {
        case CB_LIMITTEXT:
            box->SetLimit(static_cast<int>(wParam));
            *result = TRUE;
            return true;
        case CB_GETEDITSEL: {
            QLineEdit* field = box->lineEdit();
            // Without a selection both ends are the cursor position. With the characters at 1 and
            // 2 selected, start is 1, end is 1 + 2 = 3 and the result is 0x00030001.
            int start = field ? static_cast<int>(field->hasSelectedText() ? field->selectionStart()
                                                                          : field->cursorPosition())
                              : 0;
            int end = field ? start + static_cast<int>(field->selectedText().size()) : 0;
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
            *result = MAKELPARAM(start, end);
            return true;
        }
        case CB_SETEDITSEL: {
            QLineEdit* field = box->lineEdit();
            if (!field) {
                *result = CB_ERR;
                return true;
            }
            // The ends travel as signed 16-bit halves, so 0xFFFF reads as -1. A negative start
            // removes the selection; a negative or too large end means the end of the text. In a
            // text of 5, start 2 and end -1 select 3 characters.
            int start = static_cast<short>(LOWORD(lParam)), end = static_cast<short>(HIWORD(lParam));
            int length = static_cast<int>(field->text().size());
            if (start < 0)
                field->deselect();
            else
                field->setSelection(start, (end < 0 || end > length ? length : end) - start);
            *result = TRUE;
            return true;
        }
        // Both calls go to the overrides, so the parent gets CBN_DROPDOWN and CBN_CLOSEUP here
        // too.
        case CB_SHOWDROPDOWN:
            if (wParam)
                box->showPopup();
            else
                box->hidePopup();
            *result = TRUE;
            return true;
        case CB_GETDROPPEDSTATE:
            *result = box->view() && box->view()->isVisible() ? TRUE : FALSE;
            return true;
        default:
            return false;
    }
}

bool ComboBoxProc(QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (SetFontMessage(widget, message, wParam, result)) return true;
    auto* box = dynamic_cast<ComboBoxWidget*>(widget);
    if (!box) return false;
    return ListMessage(box, message, wParam, lParam, result) ||
           FieldMessage(box, message, wParam, lParam, result);
}

}  // namespace

void RegisterComboBoxClass() {
    RegisterWindowFactory("COMBOBOX", CreateComboBoxWidget, ComboBoxProc);
}

CComboBox::~CComboBox() = default;

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    RegisterControlClasses();
    return CWnd::Create("COMBOBOX", nullptr, style, rect, parent, id);
}

// Goes by the handle instead of CWnd's method, so the const queries can use it without a cast.
LRESULT CComboBox::Send(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

int CComboBox::GetCount() const {
    return static_cast<int>(Send(CB_GETCOUNT));
}
int CComboBox::GetCurSel() const {
    return static_cast<int>(Send(CB_GETCURSEL));
}
int CComboBox::SetCurSel(int index) {
    return static_cast<int>(Send(CB_SETCURSEL, static_cast<WPARAM>(index)));
}
int CComboBox::AddString(const char* text) {
    return static_cast<int>(Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}
int CComboBox::InsertString(int index, const char* text) {
    return static_cast<int>(
        Send(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
}
int CComboBox::DeleteString(UINT index) {
    return static_cast<int>(Send(CB_DELETESTRING, index));
}
void CComboBox::ResetContent() {
    Send(CB_RESETCONTENT);
}

int CComboBox::GetLBText(int index, char* buffer, int size) const {
    if (!buffer || size <= 0) return CB_ERR;
    // Set before the index is checked, so a failing call leaves an empty string and not old
    // contents.
    buffer[0] = '\0';
    if (GetLBTextLen(index) == CB_ERR) return CB_ERR;
    std::string text;
    GetLBText(index, text);
    return static_cast<int>(CopyTextOut(text, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

// Asks for the length first, since CB_GETLBTEXT copies without a limit. For "Bob" the buffer gets
// 4 characters, 3 and the terminator, and is cut back to 3. A bad index leaves text empty.
void CComboBox::GetLBText(int index, std::string& text) const {
    int length = GetLBTextLen(index);
    if (length == CB_ERR) {
        text.clear();
        return;
    }
    std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
    Send(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
    buffer.resize(static_cast<std::size_t>(length));
    text = buffer;
}

int CComboBox::GetLBTextLen(int index) const {
    return static_cast<int>(Send(CB_GETLBTEXTLEN, static_cast<WPARAM>(index)));
}
int CComboBox::FindString(int startAfter, const char* text) const {
    return static_cast<int>(
        Send(CB_FINDSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
}
int CComboBox::FindStringExact(int startAfter, const char* text) const {
    return static_cast<int>(
        Send(CB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
}
int CComboBox::SelectString(int startAfter, const char* text) {
    return static_cast<int>(
        Send(CB_SELECTSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
}
// A bad index gives CB_ERR converted to unsigned, which is the largest UINT_PTR.
UINT_PTR CComboBox::GetItemData(int index) const {
    return static_cast<UINT_PTR>(Send(CB_GETITEMDATA, static_cast<WPARAM>(index)));
}
int CComboBox::SetItemData(int index, UINT_PTR data) {
    return static_cast<int>(Send(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}
BOOL CComboBox::LimitText(int maxChars) {
    return static_cast<BOOL>(Send(CB_LIMITTEXT, static_cast<WPARAM>(maxChars)));
}
