// The input line's context menu: its items, their graying by selection and clipboard, where it
// opens and what its commands do.
#include <QClipboard>
#include <QGuiApplication>
#include <optional>

#include "platform/wnd/menu.h"
#include "tests/views/chat_input_fixture.h"

namespace input_test {
namespace {

// The entries are copied out as plain values while the menu is open, so a test can go on checking
// them after the popup has been answered.
struct ShownItem {
    UINT id;
    std::string text;
    bool grayed;
    bool separator;
};

/// What the menu showed when it opened, and where.
struct ShownMenu {
    // In menu order, with separators included, so the index is the position in the menu.
    std::vector<ShownItem> items;
    int x = 0;
    int y = 0;
};

class ChatInputMenuTest : public ChatInputTest {
protected:
    // The menu hook and the clipboard are global and would carry over into the next test, so both
    // are reset here before the base class deletes the input box.
    void TearDown() override {
        SetTrackPopupMenuHook(nullptr);
        QGuiApplication::clipboard()->clear();
        ChatInputTest::TearDown();
    }

    /// Right-presses the box at a point; the menu is read and answered with a command.
    std::optional<ShownMenu> RightPress(QPoint at, UINT answer = 0) {
        // Stays empty if no menu opens, so the tests can tell a missing menu from an empty one.
        std::optional<ShownMenu> shown;
        // The hook takes the place of the real popup: it reads the items and returns the chosen
        // command id at once, so no test waits for a user. The default answer 0 is the id of none
        // of the commands.
        SetTrackPopupMenuHook([&shown, answer](CMenu& menu, int x, int y) -> UINT {
            ShownMenu seen;
            seen.x = x;
            seen.y = y;
            for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
                const UINT state = menu.GetMenuState(i, MF_BYPOSITION);
                seen.items.push_back({menu.GetMenuItemID(i), menu.GetMenuString(i, MF_BYPOSITION),
                                      (state & MF_GRAYED) != 0, (state & MF_SEPARATOR) != 0});
            }
            shown = seen;
            return answer;
        });
        // Both events go to the viewport, so the point is in viewport coordinates, the same ones
        // the position test maps to the screen.
        QTest::mousePress(MouseTargetOf(*input), Qt::RightButton, {}, at);
        QTest::mouseRelease(MouseTargetOf(*input), Qt::RightButton, {}, at);
        return shown;
    }

    // The result points into the given menu and is valid only as long as that menu is. It is null
    // when the id is absent.
    static const ShownItem* Item(const ShownMenu& menu, UINT id) {
        for (const ShownItem& item : menu.items) {
            if (item.id == id && !item.separator) return &item;
        }
        return nullptr;
    }
};

TEST_F(ChatInputMenuTest, ItemsInOrderAtThePressedPoint) {
    const QPoint at(30, 7);
    std::optional<ShownMenu> menu = RightPress(at);
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->items.size(), 6u);
    // The empty text and the id 0 at index 3 are only placeholders for the separator, whose text
    // and id are not compared. The ids are written as numbers so that a changed constant shows up
    // here.
    const char* texts[] = {"Cut", "Copy", "Paste", "", "Insert URL", "Insert Sound"};
    const UINT ids[] = {57635, 57634, 57637, 0, 32819, 32828};
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        EXPECT_EQ(menu->items[i].separator, i == 3) << i;
        if (i == 3) continue;
        EXPECT_EQ(menu->items[i].text, texts[i]) << i;
        EXPECT_EQ(menu->items[i].id, ids[i]) << i;
    }
    // The popup position is in screen coordinates, so the pressed point has to be mapped through
    // the widget that received the press.
    const QPoint screen = MouseTargetOf(*input)->mapToGlobal(at);
    EXPECT_EQ(menu->x, screen.x());
    EXPECT_EQ(menu->y, screen.y());
}

TEST_F(ChatInputMenuTest, GrayingFollowsSelectionAndClipboard) {
    struct Row {
        const char* name;
        long selStart, selEnd;
        const char* clipboard;  // NULL: empty
        bool cutCopyGrayed;
        bool pasteGrayed;
    };
    // In "hello world" the range 2 to 2 selects nothing, 1 to 4 selects "ell", and 0 to -1 selects
    // the whole text. Cut and Copy depend only on the selection, Paste only on the clipboard.
    const Row rows[] = {
        {"nothing selected, empty clipboard", 2, 2, nullptr, true, true},
        {"a selection", 1, 4, nullptr, false, true},
        {"text on the clipboard", 0, 0, "pasted", true, false},
        {"both", 0, -1, "pasted", false, false},
    };
    input->SetWindowText("hello world");
    for (const Row& row : rows) {
        // Each row sets or clears the clipboard itself, because the text of the row before would
        // otherwise still be there.
        if (row.clipboard)
            QGuiApplication::clipboard()->setText(row.clipboard);
        else
            QGuiApplication::clipboard()->clear();
        input->SetSel(row.selStart, row.selEnd);
        std::optional<ShownMenu> menu = RightPress(QPoint(5, 5));
        ASSERT_TRUE(menu) << row.name;
        EXPECT_EQ(Item(*menu, CChatInput::ID_EDIT_CUT)->grayed, row.cutCopyGrayed) << row.name;
        EXPECT_EQ(Item(*menu, CChatInput::ID_EDIT_COPY)->grayed, row.cutCopyGrayed) << row.name;
        EXPECT_EQ(Item(*menu, CChatInput::ID_EDIT_PASTE)->grayed, row.pasteGrayed) << row.name;
        EXPECT_FALSE(Item(*menu, CChatInput::ID_INSERT_URL)->grayed) << row.name;
        EXPECT_FALSE(Item(*menu, CChatInput::ID_INSERT_SOUND)->grayed) << row.name;
    }
}

TEST_F(ChatInputMenuTest, ClipboardCommandsActOnTheBox) {
    input->SetWindowText("hello world");
    input->SetSel(0, 5);
    RightPress(QPoint(5, 5), CChatInput::ID_EDIT_CUT);
    // The command may take effect after the press has returned, so the test waits for the text
    // instead of reading it once.
    ASSERT_TRUE(testsupport::WaitUntil([this] { return input->GetWindowText() == " world"; }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "hello");

    // Position 6 is the end of " world", so the paste gives " worldhello". The range 1 to 6 copied
    // further down is then "world".
    input->SetSel(6, 6);
    RightPress(QPoint(5, 5), CChatInput::ID_EDIT_PASTE);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return input->GetWindowText() == " worldhello"; }));

    input->SetSel(1, 6);
    // Empties out the "hello" left by the cut, so the text waited for can only come from the copy.
    QGuiApplication::clipboard()->clear();
    RightPress(QPoint(5, 5), CChatInput::ID_EDIT_COPY);
    ASSERT_TRUE(testsupport::WaitUntil([] { return QGuiApplication::clipboard()->text() == "world"; }));
    EXPECT_EQ(input->GetWindowText(), " worldhello");
}

TEST_F(ChatInputMenuTest, ThePressItselfDoesNotMoveTheCaret) {
    input->SetWindowText("hello world");
    // A real selection is used rather than a bare caret, so a press that moved the caret would
    // show as a collapsed or shifted range.
    input->SetSel(2, 4);
    RightPress(QPoint(60, 5));
    long start = 0, end = 0;
    input->GetSel(start, end);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 4);
}

}  // namespace
}  // namespace input_test
