// The demo's room in the real host and module: the room script played by the scripted room server,
// its pictures served over loopback HTTP as scripts/demo serves them, with the avatars shown and
// the disk cache off or on, as the demo's own settings file sets them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include "tests/host/host_session.h"
#include "tests/host/loopback_http_server.h"
#include "tests/peers/scripted_room_server.h"

namespace {

const QString kChatModule = QStringLiteral(ZELTO_BIN_DIR "/npzelto.so");
const QString kPictures = QStringLiteral(ZELTO_SOURCE_DIR "/demo/pictures");
const QStringList kPictureNames = {"alice.gif", "bob.gif", "carol.gif", "banner.gif"};
constexpr int kRecordSize = 172;
constexpr int kFileFieldOffset = 150;

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// How many pixels of the picture are close to the colour.
int CountColour(const QImage& picture, QRgb colour) {
    constexpr int kTolerance = 24;
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (qAbs(qRed(pixel) - qRed(colour)) < kTolerance &&
                qAbs(qGreen(pixel) - qGreen(colour)) < kTolerance &&
                qAbs(qBlue(pixel) - qBlue(colour)) < kTolerance)
                ++count;
        }
    return count;
}

class DemoRoom : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        for (const QString& name : kPictureNames)
            m_http.Serve("/" + name, "image/gif", ReadAll(kPictures + "/" + name));
        // the room script with the picture server's address put in, as scripts/demo does
        QByteArray script = ReadAll(QStringLiteral(ZELTO_SOURCE_DIR "/demo/room.script"));
        ASSERT_TRUE(script.contains("@PICTURES@"));
        script.replace("@PICTURES@", m_http.BaseUrl());
        QString error;
        ASSERT_TRUE(m_server.loadScript(m_session.WriteFile(QStringLiteral("room.script"), script), &error))
            << error.toStdString();
    }

    void WriteSettings(bool avatars, bool diskCache) const {
        QDir(m_session.Path(QString())).mkpath(QStringLiteral("config/zelto/npzelto"));
        m_session.WriteFile(QStringLiteral("config/zelto/npzelto/zelto Netscape Plugin.ini"),
                            QByteArray("[Main]\nShow Avatars=") + (avatars ? "Yes" : "No") +
                                "\nZelto Cache=" + (diskCache ? "1" : "0") + "\n");
    }

    HostResult Run(const QStringList& lines) {
        const QString document = m_session.WriteFile(
            QStringLiteral("demo.chat"), QStringLiteral("type zelto\nserver 127.0.0.1\nport %1\nroom lobby\n"
                                                        "username guest\ntitle zelto demo room\n")
                                             .arg(m_server.port())
                                             .toUtf8());
        return m_session.Run({"--module", kChatModule, "--size", "640x400", "--script",
                              m_session.WriteScript(lines), document});
    }

    QByteArray Saved(const QString& name) const { return ReadAll(m_session.Path(name)); }
    QString CacheDir() const { return m_session.Path(QStringLiteral("data/zelto/cache")); }

    HostSession m_session;
    LoopbackHttpServer m_http;
    ScriptedRoomServer m_server;
};

INSTANTIATE_TEST_SUITE_P(CacheModes, DemoRoom, ::testing::Bool(), [](const auto& row) {
    return row.param ? std::string("DiskCache") : std::string("MemoryOnly");
});

// The demo room plays to its end in the chat window.
TEST_P(DemoRoom, TheDemoRoomPlaysToItsEnd) {
    WriteSettings(false, GetParam());
    const HostResult result = Run({"wait-text \"The demo is ready\" 30", "save-text display.txt"});

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput.toStdString()
                                  << m_server.describeState().toStdString();
    const QByteArray text = Saved(QStringLiteral("display.txt"));
    for (const char* shown : {"*** Welcome to the zelto lobby ***", "This is a demo room played by",
                              "the zelto page", "alice says, \"Hello, guest!"})
        EXPECT_TRUE(text.contains(shown)) << shown << " in " << text.toStdString();
    for (const QString& path : m_http.Requests())
        EXPECT_FALSE(path.endsWith("alice.gif") || path.endsWith("bob.gif")) << "avatars are off";
}

// With avatars on, each speaker's picture is fetched once through the host and stands before the
// speaker's text; with the disk cache on each one is also stored in the cache directory.
TEST_P(DemoRoom, AvatarsComeOnceAndStandBeforeTheSpeakers) {
    WriteSettings(true, GetParam());
    const QString shot = m_session.Path(QStringLiteral("demo.png"));
    const HostResult result =
        Run({"wait-text \"The demo is ready\" 30", "save-text display.txt", "screenshot " + shot});

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput.toStdString()
                                  << m_server.describeState().toStdString();
    for (const char* name : {"/alice.gif", "/bob.gif", "/carol.gif"})
        EXPECT_EQ(m_http.Requests().count(name), 1)
            << name << " in " << m_http.Requests().join(' ').toStdString();

    const QImage picture(shot);
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(CountColour(picture, qRgb(0x3b, 0x12, 0x48)), 40) << "alice's avatar";
    EXPECT_GT(CountColour(picture, qRgb(0x0f, 0x3a, 0x2c)), 40) << "bob's avatar";

    if (!GetParam()) return;
    const QByteArray index = ReadAll(CacheDir() + "/VESK.IDX");
    ASSERT_EQ(index.size() % kRecordSize, 0);
    int stored = 0;
    for (int at = 0; at < index.size(); at += kRecordSize) {
        const QByteArray key(index.constData() + at);
        const QByteArray file(index.constData() + at + kFileFieldOffset);
        const QString name = QString::fromLatin1(key.mid(key.lastIndexOf('/') + 1));
        if (!kPictureNames.contains(name) || file == "$$@#DFLT.IMG") continue;
        EXPECT_EQ(ReadAll(CacheDir() + "/" + QString::fromLatin1(file)), ReadAll(kPictures + "/" + name))
            << file.constData();
        ++stored;
    }
    EXPECT_GE(stored, 3) << "the three avatars";
}

}  // namespace
