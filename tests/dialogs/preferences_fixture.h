#pragma once
// The preferences sheet run modally over a record made from server tags, as the chat window runs
// it; the test acts on the pages from inside the sheet's loop. The socket records what is sent.

#include <QComboBox>
#include <QTabBar>
#include <string>
#include <vector>

#include "dialogs/config_dlg.h"
#include "dialogs/user_prefs.h"
#include "protocol/chat_socket.h"
#include "tests/dialogs/dialog_fixture.h"

namespace prefs_test {

using dialog_test::ControlOf;
using dialog_test::WidgetOf;

class RecordingSocket : public CChatSocket {
public:
    std::vector<std::string> sent;
    int SendString(const char* text) override {
        sent.emplace_back(text);
        return 0;
    }
};

class PreferencesTest : public dialog_test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        ChatState* state = GetChatState();
        state->m_socket = &socket;
        state->m_protocolType = PROTOCOL_ROOM;
        ASSERT_EQ(ReadPreferenceTag(state, "userprefs", ""), PREF_TAG_USERPREFS);
    }
    void TearDown() override {
        ChatState* state = GetChatState();
        if (state->m_userPrefs) {
            state->m_userPrefs->FreeLists();
            delete state->m_userPrefs;
            state->m_userPrefs = nullptr;
        }
        state->m_socket = nullptr;
        state->m_protocolType = 0;
        DialogTest::TearDown();
    }

    UserPrefs& Prefs() { return *GetChatState()->m_userPrefs; }
    void Tag(const char* tag, const char* value) { ReadPreferenceTag(GetChatState(), tag, value); }

    /// Runs a sheet on the start page; act works on it once it is the active modal window.
    int RunSheet(CConfigDlg& sheet, const std::function<void(CConfigDlg&)>& act) {
        return Run(sheet, [&](CDialog&) { act(sheet); });
    }

    static QTabBar* Tabs(CConfigDlg& sheet) { return WidgetOf(sheet)->findChild<QTabBar*>(); }
    /// Picks a combo box entry as the user does.
    static void Choose(CWnd& page, int id, const char* text) {
        auto* combo = qobject_cast<QComboBox*>(ControlOf(page, id));
        ASSERT_NE(combo, nullptr) << id;
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text;
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    static std::string Selected(CWnd& page, int id) {
        auto* combo = qobject_cast<QComboBox*>(ControlOf(page, id));
        return combo ? combo->currentText().toStdString() : "(none)";
    }

    RecordingSocket socket;
};

}  // namespace prefs_test
