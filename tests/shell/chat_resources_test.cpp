// The module's string table and the chat window's dialog template, as the platform finds them.
#include "res/chat_resources.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/app/string_table.h"
#include "platform/app/win_app.h"
#include "platform/wnd/dialog_template.h"
#include "res/resource_ids.h"

namespace {

// Registers the resources before each test, then looks them up through the platform's own calls,
// LoadString and FindDialogTemplate, as the program would. The template test compares each
// expected control with the item of the same id, and finally the number of items.
class ChatResources : public ::testing::Test {
protected:
    void SetUp() override { RegisterChatResources(); }
};

TEST_F(ChatResources, StringsAreThere) {
    EXPECT_EQ(LoadStringText(IDS_APP_TITLE), "zelto Netscape Plugin");
    EXPECT_EQ(LoadStringText(IDS_CLIENT_VERSION), "2.2 ns ") << "with its trailing blank";
    EXPECT_FALSE(LoadStringText(IDS_FULL_NAME).empty());
    // the client version goes into a 100-character field
    char field[100];
    // The result counts the characters copied without the closing null: "2.2 ns " has seven, the
    // trailing blank included.
    EXPECT_EQ(LoadString(AfxGetInstanceHandle(), IDS_CLIENT_VERSION, field, sizeof field), 7);
    EXPECT_STREQ(field, "2.2 ns ");
}

// Returns the first item with the id, as a pointer into the template's own array, or null when
// there is none. Callers must check for null before they read the item.
const DialogItem* FindItem(const DialogTemplate* dialogTemplate, int id) {
    for (std::size_t i = 0; i < dialogTemplate->itemCount; ++i)
        if (dialogTemplate->items[i].id == id) return &dialogTemplate->items[i];
    return nullptr;
}

struct ItemCase {
    int id;
    const char* kind;
    short x, y, cx, cy;
    bool visible;
};

TEST_F(ChatResources, ChatWindowTemplateHasItsControlsInPlace) {
    const DialogTemplate* chat = FindDialogTemplate(IDD_CHAT);
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->cx, 276);
    EXPECT_EQ(chat->cy, 92);
    EXPECT_STREQ(chat->fontName, "MS Sans Serif");
    EXPECT_EQ(chat->fontSize, 8);
    // The chat window has to be a child, not a popup, to sit inside a window of the host.
    EXPECT_TRUE(chat->style & WS_CHILD);
    EXPECT_FALSE(chat->style & WS_POPUP);

    const ItemCase cases[] = {
        {IDC_NAMELIST, "LISTBOX", 209, 12, 67, 78, true},
        {IDC_DISPLAY_FRAME, "STATIC", 0, 15, 153, 62, false},
        {IDC_EMOTIONLIST, "LISTBOX", 151, 12, 59, 78, true},
        {IDC_INPUT_PLACEHOLDER, "STATIC", 1, 75, 151, 15, false},
        {IDC_PROGRESS, "msctls_progress32", 176, 2, 91, 10, true},
        {IDC_VERSION_LABEL, "STATIC", 154, 2, 122, 8, false},
    };
    for (const ItemCase& row : cases) {
        const DialogItem* found = FindItem(chat, row.id);
        // Fatal, because the lines below read through the pointer; the id in the message tells
        // which row failed.
        ASSERT_NE(found, nullptr) << row.id;
        EXPECT_STREQ(found->kind, row.kind) << row.id;
        EXPECT_EQ(found->x, row.x) << row.id;
        EXPECT_EQ(found->y, row.y) << row.id;
        EXPECT_EQ(found->cx, row.cx) << row.id;
        EXPECT_EQ(found->cy, row.cy) << row.id;
        // The comparison with zero turns the masked style bit into a bool that can be compared
        // with the row's flag.
        EXPECT_EQ((found->style & WS_VISIBLE) != 0, row.visible) << row.id;
    }

    struct ButtonCase {
        int id;
        bool visible;
    };
    // For the buttons only the kind, the top edge and the visibility are fixed; their x and size
    // may change without failing here.
    const ButtonCase buttons[] = {
        {IDC_MENUBTN, true}, {IDC_URLBTN, true},  {IDC_LOGOBTN, true},      {IDC_HLPBTN, true},
        {IDC_MSGBTN, true},  {IDC_ASKBTN, false}, {IDC_EVENTMAPBTN, false},
    };
    for (const ButtonCase& row : buttons) {
        const DialogItem* found = FindItem(chat, row.id);
        ASSERT_NE(found, nullptr) << row.id;
        EXPECT_STREQ(found->kind, "BUTTON") << row.id;
        EXPECT_EQ(found->y, 0) << row.id << " sits along the top";
        EXPECT_EQ((found->style & WS_VISIBLE) != 0, row.visible) << row.id;
    }
    // Six controls and seven buttons make 13 items. The loops only prove that the listed ones
    // exist, so this count is what catches a control added to the template without a row here.
    EXPECT_EQ(chat->itemCount, std::size(cases) + std::size(buttons));
}

}  // namespace
