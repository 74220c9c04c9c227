// The emotion list with its stored emotions and commands, and the room's emotions and buddy
// dialogs: what each button does, what OK sends or stores, and that the stored list reads back
// whole.
#include <QApplication>

#include "dialogs/buddy_dlg.h"
#include "dialogs/emotions_dlg.h"
#include "platform/wnd/menu.h"
#include "res/room_dialog_templates.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/support/list_rows.h"
#include "views/emotion_list_box.h"

namespace dialog_test {
namespace {

// Checks the emotion list and the two room dialogs through their stored entries and the texts they
// send. The fixture puts one list box into the chat state, where the emotions dialog finds it, and
// a recording room protocol beside it. The list is loaded from numbered profile entries, and OK in
// the emotions dialog changes both the list and those entries, so a further Load must give the
// same rows. The dialogs run modally: the callback given to Run edits and presses a button, and
// what was sent or stored is compared afterwards.
constexpr char kSection[] = "Emotions";

class RoomDialogsTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // LBS_SORT decides the row order, so expected rows are alphabetical without regard to
        // case, whatever order they were added in.
        ASSERT_TRUE(emotions.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_SORT | LBS_NOTIFY,
                                    CRect(200, 0, 300, 150), &window, 1033));
        GetChatState()->m_emotionList = &emotions;
        GetChatState()->m_protocol = &room;
    }
    void TearDown() override {
        // The hook outlives a test unless it is removed, and the one set here captures a local
        // vector by reference.
        SetTrackPopupMenuHook(nullptr);
        GetChatState()->m_emotionList = nullptr;
        DialogTest::TearDown();
    }
    static std::vector<std::string> Rows(const CListBox& list) { return testsupport::ListRows(list); }
    static void Write(const char* entry, const char* value) {
        AfxGetApp()->WriteProfileString(kSection, entry, value);
    }

    CEmotionListBox emotions;
};

// ---- the emotion list ----

TEST_F(RoomDialogsTest, FirstLoadWritesTheDefaults) {
    // Nothing is stored yet, so Load writes the default names and "Loaded" before it fills the
    // rows.
    emotions.Load();
    EXPECT_EQ(Rows(emotions),
              (std::vector<std::string>{"Bow", "Grin", "Laugh", "Nod", "Shake", "Smile", "Smirk"}));
    EXPECT_EQ(AfxGetApp()->GetProfileString(kSection, "Loaded", ""), "Yes");
    EXPECT_EQ(AfxGetApp()->GetProfileString(kSection, "Emotion001", ""), "Smile");
    // Seven names are followed by an empty eighth entry that ends the list. The "(none)" default
    // tells a stored empty text from a missing entry.
    EXPECT_EQ(AfxGetApp()->GetProfileString(kSection, "Emotion008", "(none)"), "");
    // a second load reads what is stored and writes nothing
    Write("Emotion002", "Wink");
    emotions.Load();
    // The rows are replaced, not added to: "Grin" was the second entry and is gone, and "Wink" is
    // sorted to the end.
    EXPECT_EQ(Rows(emotions),
              (std::vector<std::string>{"Bow", "Laugh", "Nod", "Shake", "Smile", "Smirk", "Wink"}));
}

TEST_F(RoomDialogsTest, LoadedIsComparedExactlyAndAnEmptyEntryEndsTheList) {
    // A value of "no" does not bring the defaults back: the stored names are read, and the entry
    // itself is left as it was.
    Write("Loaded", "no");
    Write("Emotion001", "Wave");
    Write("Emotion002", "");
    // This name comes after the empty entry, so Load does not reach it.
    Write("Emotion003", "Cry");
    emotions.Load();
    EXPECT_EQ(Rows(emotions), std::vector<std::string>{"Wave"});
    EXPECT_EQ(AfxGetApp()->GetProfileString(kSection, "Loaded", ""), "no");
}

TEST_F(RoomDialogsTest, DoubleClickPerformsTheEmotionInLowerCase) {
    emotions.AddString("Smile");
    emotions.AddString("Bow");
    // no current row: nothing
    emotions.SetCurSel(-1);
    // A double click acts on the current row, not on the point clicked; with no current row it
    // sends nothing.
    emotions.OnLButtonDblClk(0, CPoint(20, 140));
    EXPECT_TRUE(room.inputs.empty());
    RECT row;
    emotions.GetItemRect(emotions.FindStringExact(-1, "Smile"), &row);
    // the first click of the double click makes the row current
    const QPoint middle(20, (row.top + row.bottom) / 2);
    QTest::mouseClick(WidgetOf(emotions), Qt::LeftButton, {}, middle);
    QTest::mouseDClick(WidgetOf(emotions), Qt::LeftButton, {}, middle);
    EXPECT_EQ(room.inputs, std::vector<std::string>{"/smile\n"});
}

TEST_F(RoomDialogsTest, EditEmotionsAsksTheRoomOnly) {
    std::vector<std::string> items;
    // The hook stands in for the popup menu: it notes the item texts and returns a command as if
    // the user had picked it, so no menu has to be operated.
    SetTrackPopupMenuHook([&items](CMenu& menu, int, int) -> UINT {
        for (int i = 0; i < menu.GetMenuItemCount(); ++i)
            items.push_back(menu.GetMenuString(static_cast<UINT>(i), MF_BYPOSITION));
        return ID_EDIT_EMOTIONS;
    });
    emotions.AddString("Smile");
    emotions.SetCurSel(0);
    QTest::mouseClick(WidgetOf(emotions), Qt::RightButton, {}, QPoint(20, 100));
    // The pending events are run before the checks, so that work queued by the right click has
    // been done.
    ASSERT_TRUE(testsupport::RunPendingEvents());
    EXPECT_EQ(items, std::vector<std::string>{"Edit Emotions..."});
    EXPECT_EQ(room.raws, std::vector<std::string>{"\x01<begin>\n<emotions>\n<end>\n"});
    EXPECT_EQ(emotions.GetCurSel(), 0) << "the press leaves the current row";
    // the IRC client has no emotions to ask for
    room.raws.clear();
    // With a plain CChatProtocol in the state, the same click and the same menu choice must not
    // lead to a request to the room.
    CChatProtocol irc;
    GetChatState()->m_protocol = &irc;
    QTest::mouseClick(WidgetOf(emotions), Qt::RightButton, {}, QPoint(20, 100));
    ASSERT_TRUE(testsupport::RunPendingEvents());
    EXPECT_TRUE(room.raws.empty());
}

// ---- the emotions dialog ----

TEST_F(RoomDialogsTest, EmotionsDialogCopiesAndRemoves) {
    emotions.AddString("smile");
    emotions.AddString("Bow");
    CEmotionsDlg dialog;
    // Names are collected before the dialog has a window. The empty one is skipped, so four calls
    // give a count of 3.
    for (const char* name : {"smile", "wave", "", "nod"}) dialog.AddGlobalEmotion(name);
    EXPECT_EQ(dialog.m_globalCount, 3);
    // The rows are copied out while the dialog runs, because its list boxes are gone once Run
    // returns.
    std::vector<std::string> global, afterAdd, afterAddAll, afterRemove;
    bool smileStillSelected = true;
    Run(dialog, [&](CDialog&) {
        global = Rows(dialog.m_globalList);
        EXPECT_EQ(dialog.m_globalCount, 0) << "the collected names went into the list";
        EXPECT_EQ(Rows(dialog.m_localList), (std::vector<std::string>{"Bow", "smile"}));
        // Smile is there already (ignoring case): nothing added, but it is deselected
        dialog.m_globalList.SetSel(dialog.m_globalList.FindStringExact(-1, "Smile"), TRUE);
        Press(dialog, IDC_EMOTIONS_ADD);
        afterAdd = Rows(dialog.m_localList);
        // GetSel is positive for a selected row, 0 for an unselected one and negative on an error,
        // hence the comparison with 0.
        smileStillSelected = dialog.m_globalList.GetSel(dialog.m_globalList.FindStringExact(-1, "Smile")) > 0;
        // Adds the names the local list lacks, ignoring case: "Nod" and "Wave" go in, while
        // "smile" keeps its own spelling and gets no twin.
        Press(dialog, IDC_EMOTIONS_ADD_ALL);
        afterAddAll = Rows(dialog.m_localList);
        EXPECT_EQ(dialog.m_globalList.GetSelCount(), 0);
        EXPECT_EQ(Rows(dialog.m_globalList), global) << "the global list keeps its rows";
        dialog.m_localList.SetSel(0, TRUE);
        // The rows are now Bow, Nod, smile, Wave. Removing 0 and 2 must leave Nod and Wave, so
        // taking out the first must not shift which row the second index means.
        dialog.m_localList.SetSel(2, TRUE);
        Press(dialog, IDC_EMOTIONS_REMOVE);
        afterRemove = Rows(dialog.m_localList);
        Press(dialog, IDCANCEL);
    });
    // The received names are shown with a capital first letter, though they were added in lower
    // case; the local list keeps its names as they are.
    EXPECT_EQ(global, (std::vector<std::string>{"Nod", "Smile", "Wave"}));
    EXPECT_EQ(afterAdd, (std::vector<std::string>{"Bow", "smile"}));
    EXPECT_FALSE(smileStillSelected);
    EXPECT_EQ(afterAddAll, (std::vector<std::string>{"Bow", "Nod", "smile", "Wave"}));
    EXPECT_EQ(afterRemove, (std::vector<std::string>{"Nod", "Wave"}));
    // Cancel changes nothing
    EXPECT_EQ(Rows(emotions), (std::vector<std::string>{"Bow", "smile"}));
}

TEST_F(RoomDialogsTest, EmotionsDialogStoresWhatTheListReadsBack) {
    emotions.Load();  // the first run's eight entries are stored
    struct Case {
        const char* name;
        std::function<void(CEmotionsDlg&)> edit;
        std::vector<std::string> rows;
    };
    // The cases build on each other: the second edits nothing and expects the two rows stored by
    // the first, so their order matters. The empty list stays empty after loading, because
    // "Loaded" is already set and the defaults are not written again.
    const std::vector<Case> cases = {
        {"fewer than the defaults: the old ones do not come back",
         [](CEmotionsDlg& d) {
             d.m_localList.ResetContent();
             d.m_localList.AddString("Wave");
             d.m_localList.AddString("Cry");
         },
         {"Cry", "Wave"}},
        {"the first one is kept", [](CEmotionsDlg&) {}, {"Cry", "Wave"}},
        {"an empty list", [](CEmotionsDlg& d) { Press(d, IDC_EMOTIONS_REMOVE_ALL); }, {}},
        {"more than before",
         [](CEmotionsDlg& d) {
             for (const char* e : {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"})
                 d.m_localList.AddString(e);
         },
         {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEmotionsDlg dialog;
        EXPECT_EQ(Run(dialog,
                      [&](CDialog&) {
                          c.edit(dialog);
                          Press(dialog, IDOK);
                      }),
                  IDOK);
        EXPECT_EQ(Rows(emotions), c.rows);
        // The rows already match after OK; loading them again shows that the profile holds the
        // same list and ends where it should, even when fewer names replace more.
        emotions.Load();
        EXPECT_EQ(Rows(emotions), c.rows);
    }
}

// ---- the buddy dialog ----

TEST_F(RoomDialogsTest, BuddyDialogSendsAddsThenRemoves) {
    struct Case {
        const char* name;
        std::function<void(CBuddyDlg&)> edit;
        int button;
        // The exact texts expected at the room, in order; an empty list means that nothing may be
        // sent.
        std::vector<std::string> sent;
    };
    auto select = [](CBuddyDlg& d, const char* text) {
        // A text that is not found gives -1, which clears the selection instead of picking a wrong
        // row.
        d.m_list.SetCurSel(d.m_list.FindStringExact(-1, text));
    };
    auto add = [](CBuddyDlg& d, const char* text) {
        d.m_name.SetWindowText(text);
        Press(d, IDC_BUDDY_ADD);
    };
    // Adds go out before removes. Removing a name added in this session cancels the add, so
    // nothing is sent for "C". Adding "A" again with the same spelling cancels its removal but
    // still sends the add, while "a" counts as a different name and both lines go out.
    const std::vector<Case> cases = {
        {"remove A, add C",
         [&](CBuddyDlg& d) {
             select(d, "A");
             Press(d, IDC_BUDDY_REMOVE);
             add(d, "C");
         },
         IDOK,
         {"buddy add C\n", "buddy remove A\n"}},
        {"a new name added and removed again",
         [&](CBuddyDlg& d) {
             add(d, "C");
             select(d, "C");
             Press(d, IDC_BUDDY_REMOVE);
         },
         IDOK,
         {}},
        {"a known buddy removed and added again",
         [&](CBuddyDlg& d) {
             select(d, "A");
             Press(d, IDC_BUDDY_REMOVE);
             add(d, "A");
         },
         IDOK,
         {"buddy add A\n"}},
        {"removed and added again in another case",
         [&](CBuddyDlg& d) {
             select(d, "A");
             Press(d, IDC_BUDDY_REMOVE);
             add(d, "a");
         },
         IDOK,
         {"buddy add a\n", "buddy remove A\n"}},
        {"remove all: two known, one new",
         [&](CBuddyDlg& d) {
             add(d, "C");
             // "C" was added in this session, so it just disappears; "A" and "B" were known before
             // and each get a remove line.
             Press(d, IDC_BUDDY_REMOVE_ALL);
             EXPECT_EQ(d.m_list.GetCount(), 0);
         },
         IDOK,
         {"buddy remove A\n", "buddy remove B\n"}},
        {"remove without a selection", [](CBuddyDlg& d) { Press(d, IDC_BUDDY_REMOVE); }, IDOK, {}},
        {"cancel",
         [&](CBuddyDlg& d) {
             select(d, "A");
             Press(d, IDC_BUDDY_REMOVE);
             add(d, "C");
         },
         IDCANCEL,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recording protocol is shared by the cases, so the lines of the previous one are
        // dropped first.
        room.raws.clear();
        CBuddyDlg dialog;
        // The known buddies are handed over before the window exists. Opening moves them from
        // m_received into the sorted list, so "B", "A" shows as "A", "B".
        dialog.AddInitialBuddy("B");
        dialog.AddInitialBuddy("A");
        Run(dialog, [&](CDialog&) {
            EXPECT_EQ(Rows(dialog.m_list), (std::vector<std::string>{"A", "B"}));
            EXPECT_TRUE(dialog.m_received.empty());
            c.edit(dialog);
            // The case's own button ends the modal loop: IDOK sends the collected changes and
            // IDCANCEL drops them.
            Press(dialog, c.button);
        });
        EXPECT_EQ(room.raws, c.sent);
    }
}

}  // namespace
}  // namespace dialog_test
