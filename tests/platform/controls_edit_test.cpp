// Edits and rich edits: selections, replacements, line positions counted with "\r\n", the text
// limit against typing and pasting, Enter, the clipboard commands, notifications, and the rich
// edit's default character format.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

#include "platform/controls/edit.h"
#include "platform/controls/rich_edit_ctrl.h"
#include "platform/internal/qt_handles.h"
#include "tests/support/wnd_recorder.h"

namespace {

// Drives edits and rich edits in an exposed parent window, mixing program calls with real key
// events and the application's clipboard. Tests set up text and selection through the control,
// type or paste as a user would, and read the result back through the control. The parent records
// its messages, from which the fixture counts notifications by code. The rich edit tests build on
// the same fixture and add one ready-made input box.
constexpr UINT kEditId = 1000;

class EditTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPED | WS_VISIBLE,
                                      TestRect(0, 0, 400, 200), nullptr, 0));
        // Typing needs keyboard focus, so the parent has to be on screen before a test sends keys.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_parent.widget()));
    }
    // wParam carries the control's id in its low word and the code in its high word. Only kEditId
    // is counted, so a second edit created with kEditId + 1 does not disturb the number.
    int Notifications(UINT code) const {
        int n = 0;
        for (const RecordedMessage& m : m_parent.messages)
            n += m.message == WM_COMMAND && m.wParam == MAKEWPARAM(kEditId, code);
        return n;
    }
    static QWidget* Widget(CWnd& wnd) { return WidgetFromHwnd(wnd.GetSafeHwnd()); }
    // The keys go in at the caret and replace a selection, so a test that cares about the place
    // calls SetSel first.
    static void Type(CWnd& wnd, const char* text) {
        Widget(wnd)->setFocus();
        QTest::keyClicks(Widget(wnd), text);
    }

    RecorderWnd m_parent;
};

TEST_F(EditTest, OneLineSelectionAndReplacement) {
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, TestRect(5, 5, 200, 20),
                            &m_parent, kEditId));
    edit.SetWindowText("hello world");
    edit.SetSel(6, 11);
    int start = 0, end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(end, 11);
    edit.ReplaceSel("there");
    EXPECT_EQ(edit.GetWindowText(), "hello there");
    edit.SetSel(0, -1);
    // The packed form holds the start in the low word and the end in the high word; -1 as the end
    // reaches to the end of the text, here 11.
    EXPECT_EQ(edit.GetSel(), static_cast<DWORD>(MAKELPARAM(0, 11)));
    // A start of -1 removes the selection. Only start == end is checked, not where the caret
    // lands.
    edit.SetSel(-1, 0);
    edit.GetSel(start, end);
    EXPECT_EQ(start, end);
    EXPECT_EQ(edit.GetLineCount(), 1);
    // SetWindowText and ReplaceSel each change the text once. The check is a lower bound, so extra
    // notifications do not fail it.
    EXPECT_GE(Notifications(EN_CHANGE), 2);
}

TEST_F(EditTest, TheLimitBoundsTypingAndPastingButNotTheProgram) {
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, TestRect(5, 5, 200, 20), &m_parent, kEditId));
    edit.LimitText(5);
    EXPECT_EQ(edit.GetLimitText(), 5u);
    Type(edit, "abcdefg");
    EXPECT_EQ(edit.GetWindowText(), "abcde");
    EXPECT_GE(Notifications(EN_MAXTEXT), 1);
    // The limit is still 5 here, yet the program's 16 characters go in whole.
    edit.SetWindowText("longer than five");
    EXPECT_EQ(edit.GetWindowText(), "longer than five");
    edit.SetWindowText("ab");
    edit.SetSel(2, 2);
    // "ab" leaves room for 3 under the limit of 5, so the paste is cut to "123" rather than
    // refused.
    QApplication::clipboard()->setText(QStringLiteral("12345"));
    edit.Paste();
    EXPECT_EQ(edit.GetWindowText(), "ab123");
    // Zero does not forbid input; it raises the limit to the greatest one.
    edit.LimitText(0);
    EXPECT_EQ(static_cast<int>(edit.GetLimitText()), kMaxEditLimit);
}

TEST_F(EditTest, ClipboardCommandsAndUndo) {
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, TestRect(5, 5, 200, 20), &m_parent, kEditId));
    EXPECT_FALSE(edit.CanUndo());
    Type(edit, "cut me");
    EXPECT_TRUE(edit.CanUndo());
    edit.SetSel(0, 3);
    edit.Cut();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("cut"));
    EXPECT_EQ(edit.GetWindowText(), " me");
    edit.SetSel(0, 1);
    edit.Clear();
    EXPECT_EQ(edit.GetWindowText(), "me");
    edit.SetSel(0, 2);
    edit.Copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("me"));
    // Copy left the text alone, so the last change to take back is Clear, which had removed the
    // space.
    edit.Undo();
    EXPECT_EQ(edit.GetWindowText(), " me");
}

TEST_F(EditTest, PasswordAndReadOnlyStyles) {
    CEdit password, fixed;
    ASSERT_TRUE(
        password.Create(WS_CHILD | WS_VISIBLE | ES_PASSWORD, TestRect(5, 5, 100, 20), &m_parent, kEditId));
    ASSERT_TRUE(
        fixed.Create(WS_CHILD | WS_VISIBLE | ES_READONLY, TestRect(5, 30, 100, 20), &m_parent, kEditId + 1));
    EXPECT_EQ(qobject_cast<QLineEdit*>(Widget(password))->echoMode(), QLineEdit::Password);
    // Read-only holds back the user's keys only; the program can still set the text.
    fixed.SetWindowText("fixed");
    Type(fixed, "xyz");
    EXPECT_EQ(fixed.GetWindowText(), "fixed");
}

TEST_F(EditTest, MultiLineTextsAndPositionsCountLineEndsTwice) {
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL,
                            TestRect(5, 5, 200, 80), &m_parent, kEditId));
    // Each line end counts as two positions: "first" takes 0 to 4 and its line end 5 and 6,
    // "second" starts at 7, "third" at 15, and the whole is 20 long.
    edit.SetWindowText("first\r\nsecond\r\nthird");
    EXPECT_EQ(edit.GetWindowText(), "first\r\nsecond\r\nthird");
    EXPECT_EQ(edit.GetWindowTextLength(), 20);
    EXPECT_EQ(edit.GetLineCount(), 3);
    EXPECT_EQ(edit.LineIndex(1), 7);
    EXPECT_EQ(edit.LineIndex(2), 15);
    EXPECT_EQ(edit.LineFromChar(16), 2);
    // LineLength takes a character position, not a line number: 8 lies in "second", which has 6
    // characters without its line end.
    EXPECT_EQ(edit.LineLength(8), 6);
    char line[4];
    // The string below is built from the returned length, so the check does not depend on a
    // terminator in the buffer.
    EXPECT_EQ(edit.GetLine(1, line, 3), 3);
    EXPECT_EQ(std::string(line, 3), "sec");
    edit.SetSel(7, 13);
    int start = 0, end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 7);
    EXPECT_EQ(end, 13);
    // The selection from 7 to 13 is "second" without its line end, so the break before "third"
    // stays and the replacement's own break adds a fourth line.
    edit.ReplaceSel("2nd\r\nline");
    EXPECT_EQ(edit.GetWindowText(), "first\r\n2nd\r\nline\r\nthird");
    // the who-is dialog fills its boxes line by line at the caret
    edit.SetWindowText("");
    // Each call leaves the caret behind what it inserted, so the next one appends.
    edit.ReplaceSel("one\r\n");
    edit.ReplaceSel("two\r\n");
    EXPECT_EQ(edit.GetWindowText(), "one\r\ntwo\r\n");
}

TEST_F(EditTest, EnterInAMultiLineEditOnlyBreaksTheLineWithWantReturn) {
    CEdit plain, wanting;
    ASSERT_TRUE(
        plain.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, TestRect(5, 5, 150, 60), &m_parent, kEditId));
    ASSERT_TRUE(wanting.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN, TestRect(5, 70, 150, 60),
                               &m_parent, kEditId + 1));
    Type(plain, "a");
    QTest::keyClick(Widget(plain), Qt::Key_Return);
    Type(wanting, "a");
    QTest::keyClick(Widget(wanting), Qt::Key_Return);
    EXPECT_EQ(plain.GetWindowText(), "a");
    EXPECT_EQ(wanting.GetWindowText(), "a\r\n");
}

TEST_F(EditTest, MultiLineLimitCountsLineEnds) {
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN, TestRect(5, 5, 150, 60),
                            &m_parent, kEditId));
    // "ab" uses 2 and Enter uses 2 more for "\r\n", which fills the limit of 4 and leaves no room
    // for "cd".
    edit.LimitText(4);
    Type(edit, "ab");
    QTest::keyClick(Widget(edit), Qt::Key_Return);
    Type(edit, "cd");
    EXPECT_EQ(edit.GetWindowText(), "ab\r\n");
}

// Adds a one-line rich edit to the base fixture. The base SetUp has to run first, since it creates
// the parent that the box is put in. The box uses kEditId, so Notifications counts its messages
// too.
class RichEditTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        ASSERT_TRUE(m_input.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                                   TestRect(5, 5, 300, 24), &m_parent, kEditId));
        m_input.LimitText(1000);
    }
    // The mask names the fields that a set call is to apply. Heights are in twips, 20 to a point,
    // so 200 means 10 points.
    CHARFORMAT Format(const char* face, LONG twips) {
        CHARFORMAT format;
        format.dwMask = CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_BOLD;
        format.yHeight = twips;
        std::snprintf(format.szFaceName, sizeof format.szFaceName, "%s", face);
        return format;
    }
    // Reads the format through a selection of the whole text and then drops that selection. The
    // caller's own selection is lost, so a test must set it again afterwards.
    CHARFORMAT FormatOfAll() {
        m_input.SetSel(0, -1);
        CHARFORMAT format;
        m_input.GetSelectionCharFormat(format);
        m_input.SetSel(-1, 0);
        return format;
    }

    CRichEditCtrl m_input;
};

TEST_F(RichEditTest, OneLineHoldsAThousandCharactersAndNoLineBreak) {
    // 999 characters leave one free place under the limit of 1000: "y" fits and "z" does not.
    m_input.SetWindowText(std::string(999, 'x').c_str());
    m_input.SetSel(999, 999);
    Type(m_input, "yz");
    EXPECT_EQ(m_input.GetTextLength(), 1000);
    EXPECT_EQ(m_input.GetWindowText().back(), 'y');
    QTest::keyClick(Widget(m_input), Qt::Key_Return);
    EXPECT_EQ(m_input.GetTextLength(), 1000);

    m_input.SetWindowText("say ");
    m_input.SetSel(4, 4);
    // A one-line box takes the pasted text only up to its first line break.
    QApplication::clipboard()->setText(QStringLiteral("first line\nsecond line"));
    EXPECT_TRUE(m_input.CanPaste());
    m_input.Paste();
    EXPECT_EQ(m_input.GetWindowText(), "say first line");
    QApplication::clipboard()->clear();
    EXPECT_FALSE(m_input.CanPaste());
}

TEST_F(RichEditTest, SelectedTextAndReplacement) {
    m_input.SetWindowText("go to http://example.org now");
    // "go to " is 6 characters and the address 18, so the selection runs from 6 to 24.
    m_input.SetSel(6, 24);
    EXPECT_EQ(m_input.GetSelText(), "http://example.org");
    char small[5];
    // Five bytes hold four characters and the terminator.
    EXPECT_EQ(m_input.GetSelText(small, sizeof small), 4);
    EXPECT_STREQ(small, "http");
    long start = 0, end = 0;
    m_input.GetSel(start, end);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(end, 24);
    // The tags must arrive as plain characters; if the box read them as HTML, only "link" would
    // remain in the text.
    m_input.ReplaceSel("<a href=http://example.org>link</a>");
    EXPECT_EQ(m_input.GetWindowText(), "go to <a href=http://example.org>link</a> now");
}

TEST_F(RichEditTest, TheDefaultFormatIsForNewTextOnly) {
    CHARFORMAT arial = Format("Arial", 200);
    ASSERT_TRUE(m_input.SetDefaultCharFormat(arial));
    Type(m_input, "abc");
    CHARFORMAT typed = FormatOfAll();
    EXPECT_STREQ(typed.szFaceName, "Arial");
    EXPECT_EQ(typed.yHeight, 200);

    // with the caret at 0 and text in the box, only the default changes
    m_input.SetSel(0, 0);
    CHARFORMAT courier = Format("Liberation Mono", 280);
    ASSERT_TRUE(m_input.SetDefaultCharFormat(courier));
    CHARFORMAT kept = FormatOfAll();
    EXPECT_STREQ(kept.szFaceName, "Arial");
    EXPECT_EQ(kept.yHeight, 200);
    CHARFORMAT stored;
    // The stored default now differs from the format of the text in the box, so the two have to be
    // kept apart.
    m_input.GetDefaultCharFormat(stored);
    EXPECT_STREQ(stored.szFaceName, "Liberation Mono");
    EXPECT_EQ(stored.yHeight, 280);

    // an emptied box types with the default format
    m_input.SetWindowText("");
    Type(m_input, "new");
    CHARFORMAT retyped = FormatOfAll();
    EXPECT_STREQ(retyped.szFaceName, "Liberation Mono");
    EXPECT_EQ(retyped.yHeight, 280);

    // a selection takes size and face at once
    CHARFORMAT size;
    // Only the height is named in the mask, so the other fields of this structure are not applied.
    size.dwMask = CFM_SIZE;
    size.yHeight = 160;
    m_input.SetSel(0, -1);
    m_input.SetSelectionCharFormat(size);
    EXPECT_EQ(FormatOfAll().yHeight, 160);
}

TEST_F(RichEditTest, ParagraphIndentAndChangeNotificationsByMask) {
    PARAFORMAT paragraph;
    paragraph.dwMask = PFM_STARTINDENT;
    paragraph.dxStartIndent = 100;
    EXPECT_TRUE(m_input.SetParaFormat(paragraph));
    PARAFORMAT read;
    m_input.GetParaFormat(read);
    EXPECT_EQ(read.dxStartIndent, 100);

    m_input.SetWindowText("quiet");
    // Unlike the plain edit, a rich edit reports changes only once its event mask asks for them.
    EXPECT_EQ(Notifications(EN_CHANGE), 0);
    m_input.SetEventMask(ENM_CHANGE);
    EXPECT_EQ(m_input.GetEventMask(), static_cast<DWORD>(ENM_CHANGE));
    m_input.SetWindowText("heard");
    // Exactly one: "quiet" was set before the mask and is not reported later.
    EXPECT_EQ(Notifications(EN_CHANGE), 1);
}

}  // namespace
