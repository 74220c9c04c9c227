// The seven templates: their captions, sizes and controls, every control inside its dialog and
// none over another; and each dialog as it is shown (grabbed to ZELTO_SCREENSHOT_DIR when set).
#include <QRect>
#include <cstring>
#include <memory>

#include "dialogs/about_dlg.h"
#include "dialogs/ask_dlg.h"
#include "dialogs/go_to_user_dlg.h"
#include "dialogs/insert_sound_dlg.h"
#include "dialogs/insert_url_dlg.h"
#include "dialogs/open_url_dlg.h"
#include "dialogs/send_file_dlg.h"
#include "platform/controls/button.h"
#include "platform/controls/combo_box.h"
#include "platform/controls/static_ctrl.h"
#include "tests/dialogs/dialog_fixture.h"

namespace dialog_test {
namespace {

// Checks seven dialog templates twice: first as plain data, then as live windows. The first three
// tests fetch a template with FindDialogTemplate and compare its fields with fixed tables, or
// search its item array by id or by label text; the layout test measures in dialog units. The last
// test fills the fixture's sound folder, user list and chat state, then runs each dialog and
// measures its visible widgets while it is open.
struct Expected {
    UINT id;
    const char* caption;
    short cx, cy;
    bool hasCancel;
};

// Two tests walk this table, so a row added here gets both the caption and size check and the
// layout check. The last field works both ways: a template marked false fails if it does have a
// Cancel button.
const Expected kDialogs[] = {
    {IDD_OPEN_URL, "Open URL", 226, 45, true},         {IDD_INSERT_URL, "Insert URL", 230, 49, true},
    {IDD_INSERT_SOUND, "Insert Sound", 218, 66, true}, {IDD_ASK, "Ask A Question", 272, 51, true},
    {IDD_GO_TO_USER, "Go To User", 233, 46, true},     {IDD_SEND_FILE, "zelto Send File", 134, 165, true},
    {IDD_ABOUT, "About zelto", 217, 74, false},
};

// A linear search in which the first match wins, so where several items share an id only the first
// can be reached this way. The pointer leads into the template's own array, and a missing id gives
// null.
const DialogItem* ItemOf(const DialogTemplate& t, int id) {
    for (std::size_t i = 0; i < t.itemCount; ++i) {
        if (t.items[i].id == id) return &t.items[i];
    }
    return nullptr;
}

// Finds a static by its exact, case-sensitive text: "Sound" does not match "Sound:". The kind is
// compared too, so a button with the same text does not pass for a label.
const DialogItem* LabelOf(const DialogTemplate& t, const char* text) {
    for (std::size_t i = 0; i < t.itemCount; ++i) {
        if (std::strcmp(t.items[i].kind, "STATIC") == 0 && std::strcmp(t.items[i].text, text) == 0)
            return &t.items[i];
    }
    return nullptr;
}

/// A control's box in dialog units; a combo box's is its field, the rest being the open list.
QRect BoxOf(const DialogItem& item) {
    const short fieldHeight = 12;
    // A combo box with a cy of 60 still gives a box 12 units high; with the full height, controls
    // placed below its field could count as overlapped.
    const short height = std::strcmp(item.kind, "COMBOBOX") == 0 ? fieldHeight : item.cy;
    return QRect(item.x, item.y, item.cx, height);
}

TEST_F(DialogTest, TemplatesHaveTheirCaptionsSizesAndButtons) {
    for (const Expected& want : kDialogs) {
        const DialogTemplate* t = FindDialogTemplate(want.id);
        // Fatal on purpose, because the lines below dereference the pointer; the EXPECT checks
        // after it let the other fields be reported as well.
        ASSERT_NE(t, nullptr) << want.id;
        EXPECT_STREQ(t->caption, want.caption);
        EXPECT_EQ(t->cx, want.cx) << want.caption;
        EXPECT_EQ(t->cy, want.cy) << want.caption;
        EXPECT_STREQ(t->fontName, "MS Sans Serif");
        EXPECT_EQ(t->fontSize, 8);
        // Compared with the full mask and not just with zero, so every one of these styles has to
        // be present. Other style bits are left out of the comparison.
        EXPECT_EQ(t->style & (WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME),
                  static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME));
        const DialogItem* ok = ItemOf(*t, IDOK);
        ASSERT_NE(ok, nullptr) << want.caption;
        // The button type is a number in the low bits and not a set of flags, so it is masked out
        // and compared for equality.
        EXPECT_EQ(ok->style & BS_TYPEMASK, static_cast<DWORD>(BS_DEFPUSHBUTTON)) << want.caption;
        EXPECT_EQ(ItemOf(*t, IDCANCEL) != nullptr, want.hasCancel) << want.caption;
    }
}

TEST_F(DialogTest, TemplatesHoldTheirControlsAndLabels) {
    struct Row {
        UINT dialog;
        int id;
        const char* kind;
        DWORD style;
        const char* label;  // the static beside it, or NULL
    };
    const Row rows[] = {
        {IDD_OPEN_URL, IDC_URL_EDIT, "EDIT", ES_AUTOHSCROLL, "URL:"},
        {IDD_INSERT_URL, IDC_URL_EDIT, "EDIT", ES_AUTOHSCROLL, "URL:"},
        {IDD_INSERT_URL, IDC_LINK_TEXT_EDIT, "EDIT", ES_AUTOHSCROLL, "Link text:"},
        {IDD_INSERT_SOUND, IDC_SOUND_COMBO, "COMBOBOX", CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL, "Sound"},
        {IDD_INSERT_SOUND, IDC_PLAY_SOUND, "BUTTON", 0, nullptr},
        {IDD_ASK, IDC_QUESTION_EDIT, "EDIT", ES_MULTILINE | ES_AUTOVSCROLL, "Question:"},
        {IDD_GO_TO_USER, IDC_GO_TO_USER_EDIT, "EDIT", ES_AUTOHSCROLL, "User to go to"},
        {IDD_SEND_FILE, IDC_SEND_FILE_CAPTION, "STATIC", 0, nullptr},
        {IDD_SEND_FILE, IDC_SEND_FILE_USERS, "LISTBOX", LBS_SORT | LBS_NOTIFY | WS_VSCROLL, nullptr},
        {IDD_ABOUT, IDC_ABOUT_VERSION, "STATIC", 0, nullptr},
    };
    for (const Row& row : rows) {
        const DialogTemplate* t = FindDialogTemplate(row.dialog);
        ASSERT_NE(t, nullptr);
        const DialogItem* item = ItemOf(*t, row.id);
        ASSERT_NE(item, nullptr) << row.dialog << "/" << row.id;
        EXPECT_STREQ(item->kind, row.kind) << row.id;
        // Only the bits listed in the row are required, and extra ones pass. A row with style 0
        // therefore makes no demand on the style.
        EXPECT_EQ(item->style & row.style, row.style) << row.id;
        if (row.label) {
            EXPECT_NE(LabelOf(*t, row.label), nullptr) << row.label;
        }
    }
    // The loop above has already asserted that these items and templates exist, which is why the
    // results are dereferenced without another check.
    EXPECT_STREQ(ItemOf(*FindDialogTemplate(IDD_INSERT_SOUND), IDC_PLAY_SOUND)->text, "Play Sound");
    EXPECT_STREQ(ItemOf(*FindDialogTemplate(IDD_SEND_FILE), IDC_SEND_FILE_CAPTION)->text,
                 "Send File: xxxx to:");
    const DialogTemplate* about = FindDialogTemplate(IDD_ABOUT);
    bool hasIcon = false;
    for (std::size_t i = 0; i < about->itemCount; ++i) {
        // The icon is recognised by its static type, not by an id, so all items are scanned. Its
        // text is compared as the string "140".
        hasIcon |=
            (about->items[i].style & SS_TYPEMASK) == SS_ICON && std::strcmp(about->items[i].text, "140") == 0;
    }
    EXPECT_TRUE(hasIcon);
}

TEST_F(DialogTest, ControlsLieInsideTheirDialogAndApart) {
    for (const Expected& want : kDialogs) {
        const DialogTemplate* t = FindDialogTemplate(want.id);
        ASSERT_NE(t, nullptr);
        const QRect inside(0, 0, t->cx, t->cy);
        for (std::size_t i = 0; i < t->itemCount; ++i) {
            const QRect box = BoxOf(t->items[i]);
            // Touching the edge is allowed. In a dialog 226 units wide, a control at x 170 with
            // width 56 ends on unit 225 and passes; width 57 would fail.
            EXPECT_TRUE(inside.contains(box)) << want.caption << ": control " << t->items[i].id;
            // Starting at i + 1 compares each pair once and never a control with itself. Boxes
            // that merely adjoin do not intersect.
            for (std::size_t j = i + 1; j < t->itemCount; ++j) {
                EXPECT_FALSE(box.intersects(BoxOf(t->items[j])))
                    << want.caption << ": controls " << t->items[i].id << " and " << t->items[j].id;
            }
        }
    }
}

// Each dialog as the user sees it: every control within the dialog's client area.
TEST_F(DialogTest, DialogsAsShown) {
    const QString sounds = home.dataHome() + "/zelto/sounds";
    // The folder has to exist first, as opening a QFile for writing does not create its parent
    // directories.
    QDir().mkpath(sounds);
    for (const char* name : {"Applause.wav", "boo.wav", "CHEER.WAV"}) {
        QFile file(sounds + "/" + name);
        file.open(QIODevice::WriteOnly);
    }
    for (const char* name : {"me", "alice", "Bob"}) userList.AddString(name);
    std::snprintf(GetChatState()->m_clientVersion, CHAT_FIELD_SIZE, "%s", "2.2 ns ");

    struct Shot {
        const char* file;
        std::unique_ptr<CDialog> dialog;
    };
    // Built apart from the others because the caption belongs to the concrete class and cannot be
    // reached through the CDialog pointer that a Shot holds.
    auto sendFile = std::make_unique<CSendFileDlg>();
    std::snprintf(sendFile->m_caption, sizeof sendFile->m_caption, "Send: %s to", "/home/me/holiday.jpg");
    // A plain array lets the move-only pointers be initialised in place; a vector filled from a
    // braced list would have to copy them.
    Shot shots[] = {
        {"open_url.png", std::make_unique<COpenUrlDlg>()},
        {"insert_url.png", std::make_unique<CInsertUrlDlg>()},
        {"insert_sound.png", std::make_unique<CInsertSoundDlg>()},
        {"ask.png", std::make_unique<CAskDlg>()},
        {"go_to_user.png", std::make_unique<CGoToUserDlg>()},
        {"send_file.png", std::move(sendFile)},
        {"about.png", std::make_unique<CAboutDlg>()},
    };
    for (Shot& shot : shots) {
        Run(*shot.dialog, [&](CDialog& d) {
            QWidget* widget = WidgetOf(d);
            const QRect client = widget->rect();
            // Direct children only: a widget's geometry is given in its parent's coordinates, so
            // that of a deeper one could not be compared with this client area.
            for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (!child->isVisible()) continue;
                EXPECT_TRUE(client.contains(child->geometry()))
                    << shot.file << ": " << child->metaObject()->className();
            }
            SaveShot(widget, shot.file);
            // Ends the dialog last, after the measuring and the picture, which both need the
            // widget on show.
            d.EndDialog(IDCANCEL);
        });
    }
}

}  // namespace
}  // namespace dialog_test
