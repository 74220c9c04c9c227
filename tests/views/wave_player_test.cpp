// The WAVE resource player: the module's own sound starts (where there is an audio output), a
// missing sound answers 0 and beeps only when asked to.
#include "views/wave_player.h"

#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QMediaDevices>

#include "platform/app/sound.h"

namespace {

// Asked when the test runs, so the same tests hold on machines with and without sound hardware.
bool HaveAudioOutput() {
    return !QMediaDevices::defaultAudioOutput().isNull();
}

struct MissingCase {
    const char* name;
    BOOL beep;
    // The expected increase of the beep count, not its total.
    DWORD beeps;
};

void PrintTo(const MissingCase& row, std::ostream* out) {
    *out << row.name;
}

class WavePlayerMissing : public ::testing::TestWithParam<MissingCase> {};

TEST_P(WavePlayerMissing, AnswersZeroAndBeepsOnlyWhenAsked) {
    const MissingCase& row = GetParam();
    CWavePlayer player;
    // The count keeps running between tests, so the difference is what gets compared.
    const DWORD before = GetMessageBeepCount();
    EXPECT_EQ(player.PlayResource("NOSUCHSOUND", row.beep), FALSE);
    EXPECT_EQ(GetMessageBeepCount() - before, row.beeps);
}

// The last argument turns the case name into the test name's suffix, which must be made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Beep, WavePlayerMissing,
                         ::testing::Values(MissingCase{"WithBeep", TRUE, 1}, MissingCase{"Silent", FALSE, 0}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(WavePlayer, TheMonitorSoundStartsOrBeepsWithoutAnOutput) {
    CWavePlayer player;
    const DWORD before = GetMessageBeepCount();
    const BOOL started = player.PlayResource("MONITORSOUND", TRUE);
    EXPECT_EQ(started != FALSE, HaveAudioOutput());
    // Either the sound starts silently as far as beeps go, or it fails and beeps once.
    EXPECT_EQ(GetMessageBeepCount() - before, started ? 0u : 1u);
}

TEST(WavePlayer, ASecondCallRightAfterTheFirstStartsAgain) {
    if (!HaveAudioOutput()) GTEST_SKIP() << "no audio output device on this machine";
    CWavePlayer player;
    EXPECT_NE(player.PlayResource("MONITORSOUND", TRUE), FALSE);
    // The first sound may still be playing; that must not make the second call fail.
    EXPECT_NE(player.PlayResource("MONITORSOUND", TRUE), FALSE);
}

}  // namespace
