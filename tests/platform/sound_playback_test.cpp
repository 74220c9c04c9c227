// Sound playback: missing and broken sounds fail at once, valid WAVE sounds are accepted without
// waiting on a device that may not exist (the tests run offscreen, often without audio output).
#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QByteArray>
#include <QFile>
#include <QMediaDevices>
#include <cstdint>
#include <string>

#include "platform/app/sound.h"
#include "platform/app/win_app.h"
#include "tests/support/temp_home.h"

namespace {

constexpr std::uint32_t kSampleRate = 11025;
constexpr int kSampleCount = 1102;  // a tenth of a second

void Put32(QByteArray& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void Put16(QByteArray& out, std::uint16_t v) {
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>(v >> 8));
}

/// A mono 8-bit PCM WAVE file image like the module's own sound.
QByteArray WaveImage() {
    QByteArray samples;
    for (int i = 0; i < kSampleCount; ++i) samples.append(static_cast<char>((i / 10) % 2 ? 0xC0 : 0x40));
    QByteArray wave("RIFF");
    Put32(wave, static_cast<std::uint32_t>(36 + samples.size()));
    wave.append("WAVEfmt ");
    Put32(wave, 16);
    Put16(wave, 1);  // PCM
    Put16(wave, 1);  // mono
    Put32(wave, kSampleRate);
    Put32(wave, kSampleRate);  // bytes per second
    Put16(wave, 1);            // block align
    Put16(wave, 8);            // bits per sample
    wave.append("data");
    Put32(wave, static_cast<std::uint32_t>(samples.size()));
    wave.append(samples);
    return wave;
}

BOOL Expected(bool playable) {
    return playable && !QMediaDevices::defaultAudioOutput().isNull() ? TRUE : FALSE;
}

class SoundTest : public TempHomeTest {
protected:
    std::string WriteFile(const char* name, const QByteArray& bytes) {
        std::string path = home.path(name);
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    void TearDown() override { PlaySound(nullptr, nullptr, 0); }
};

TEST_F(SoundTest, MissingOrBrokenFilesFail) {
    const std::string notWave = WriteFile("text.wav", "this is not a sound");
    QByteArray truncated = WaveImage().left(30);
    const std::string cut = WriteFile("cut.wav", truncated);
    const std::string missing = home.path("sounds/none.wav");
    const std::string directory = home.root().toStdString();
    for (const std::string& path : {missing, notWave, cut, directory, std::string()}) {
        for (DWORD flags : {SND_ASYNC | SND_NODEFAULT | SND_FILENAME, SND_SYNC | SND_NODEFAULT | SND_FILENAME,
                            SND_ASYNC | SND_FILENAME}) {
            EXPECT_EQ(PlaySound(path.c_str(), nullptr, flags), FALSE) << path << " flags " << flags;
        }
        EXPECT_EQ(sndPlaySound(path.c_str(), SND_ASYNC | SND_NODEFAULT), FALSE) << path;
    }
}

TEST_F(SoundTest, ValidWaveFileIsAccepted) {
    const std::string path = WriteFile("chime.wav", WaveImage());
    EXPECT_EQ(PlaySound(path.c_str(), nullptr, SND_ASYNC | SND_NODEFAULT | SND_FILENAME), Expected(true));
    // a second start replaces the first
    EXPECT_EQ(sndPlaySound(path.c_str(), SND_ASYNC | SND_NODEFAULT), Expected(true));
    // a synchronous play returns once the sound is over (at once without a device)
    EXPECT_EQ(PlaySound(path.c_str(), nullptr, SND_SYNC | SND_NODEFAULT | SND_FILENAME), Expected(true));
    EXPECT_EQ(PlaySound(nullptr, nullptr, 0), TRUE);
}

TEST_F(SoundTest, PathWithoutExtensionFindsWaveFile) {
    if (QMediaDevices::defaultAudioOutput().isNull())
        GTEST_SKIP() << "no audio output: nothing tells the cases apart";
    WriteFile("Applause.wav", WaveImage());
    EXPECT_EQ(PlaySound(home.path("Applause").c_str(), nullptr, SND_SYNC | SND_NODEFAULT | SND_FILENAME),
              TRUE);
}

TEST_F(SoundTest, WaveImageInMemory) {
    const QByteArray image = WaveImage();
    EXPECT_EQ(sndPlaySound(image.constData(), SND_ASYNC | SND_NODEFAULT | SND_MEMORY), Expected(true));
    EXPECT_EQ(sndPlaySound(image.constData(), SND_ASYNC | SND_NODEFAULT | SND_MEMORY), Expected(true));
    const QByteArray junk(64, 'x');
    EXPECT_EQ(sndPlaySound(junk.constData(), SND_ASYNC | SND_NODEFAULT | SND_MEMORY), FALSE);
}

TEST_F(SoundTest, ModuleWaveResource) {
    HINSTANCE module = AfxGetInstanceHandle();
    EXPECT_EQ(PlaySound("MONITORSOUND", module, SND_ASYNC | SND_NODEFAULT | SND_RESOURCE), Expected(true));
    // what the monitor does: find, load and lock the resource, then play it from memory
    const void* image = LockResource(LoadResource(module, FindResource(module, "MONITORSOUND", "WAVE")));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(sndPlaySound(static_cast<const char*>(image), SND_ASYNC | SND_NODEFAULT | SND_MEMORY),
              Expected(true));
}

TEST_F(SoundTest, MissingResourceFails) {
    EXPECT_EQ(PlaySound("NOSUCHSOUND", AfxGetInstanceHandle(), SND_ASYNC | SND_NODEFAULT | SND_RESOURCE),
              FALSE);
    EXPECT_EQ(PlaySound("#65000", AfxGetInstanceHandle(), SND_ASYNC | SND_RESOURCE), FALSE);
}

TEST(Beep, StandardBeepAnswersTrue) {
    EXPECT_EQ(MessageBeep(0), TRUE);
}

}  // namespace
