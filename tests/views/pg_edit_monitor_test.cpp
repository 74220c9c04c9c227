// The chat monitor: text arriving while the user looks at another window sounds the chime, text
// arriving while the chat's window is active does not. Without an audio output the chime cannot
// start and the standard beep stands in for it, which is what these cases count.
#include <QAudioDevice>
#include <QMediaDevices>
#include <QTest>
#include <QWidget>

#include "platform/app/sound.h"
#include "platform/internal/qt_handles.h"
#include "tests/views/pg_edit_fixture.h"

namespace {

class PGEditMonitor : public PGEditTest {
protected:
    void SetUp() override {
        if (!QMediaDevices::defaultAudioOutput().isNull())
            GTEST_SKIP() << "an audio output plays the chime: the beep count cannot tell it";
        PGEditTest::SetUp();
        state->m_monitor = 1;
    }
    void TearDown() override {
        if (state) state->m_monitor = 0;
        if (control) PGEditTest::TearDown();
    }
    static bool Activate(QWidget* top) {
        top->activateWindow();
        return testsupport::WaitUntil([top] { return QApplication::activeWindow() == top; });
    }
    DWORD BeepsFor(const char* text) {
        const DWORD before = GetMessageBeepCount();
        display.AppendText(text, 1);
        return GetMessageBeepCount() - before;
    }
};

TEST_F(PGEditMonitor, ChimesOnlyWhileAnotherWindowIsActive) {
    QWidget other;
    other.setWindowTitle("another program");
    other.resize(120, 80);
    other.show();
    ASSERT_TRUE(Activate(&other));
    EXPECT_EQ(BeepsFor("while away\r\n"), 1u);

    ASSERT_TRUE(Activate(WidgetFromHwnd(window.m_hWnd)));
    EXPECT_EQ(BeepsFor("while looking\r\n"), 0u);
}

TEST_F(PGEditMonitor, TheSwitchOffKeepsTheDisplaySilent) {
    state->m_monitor = 0;
    QWidget other;
    other.show();
    ASSERT_TRUE(Activate(&other));
    EXPECT_EQ(BeepsFor("while away\r\n"), 0u);
}

}  // namespace
