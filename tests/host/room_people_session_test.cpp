// The people of a room in the real host and module: the server's block fills the name list with
// its marks, its who-is answer shows the dialog from inside the receive loop and "Go to Page"
// opens the page, the server's error box is answered, and the picture shows the icons and the
// ignored row struck through.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include "tests/host/host_session.h"
#include "tests/peers/scripted_room_server.h"
#include "tests/support/event_wait.h"

namespace {

const QString kChatModule = QStringLiteral(ZELTO_BIN_DIR "/npzelto.so");
using testsupport::kWaitMs;

class RoomPeopleSession : public ::testing::Test {
protected:
    HostResult Run(const QStringList& lines) {
        const QString document = m_session.WriteFile(
            QStringLiteral("room.chat"), QStringLiteral("type zelto\nserver 127.0.0.1\nport %1\nroom lobby\n"
                                                        "username guest\ntitle People\n")
                                             .arg(m_server.port())
                                             .toUtf8());
        return m_session.Run({"--module", kChatModule, "--size", "640x400", "--url-log",
                              m_session.Path("urls.log"), "--script", m_session.WriteScript(lines),
                              document});
    }
    QByteArray Saved(const QString& name) const {
        QFile file(m_session.Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    HostSession m_session;
    ScriptedRoomServer m_server;
};

TEST_F(RoomPeopleSession, NameListWhoisPageAndErrorBox) {
    m_server.expect("<end>\n");
    m_server.send(
        "\x01<begin>\n<serverversion> test 1.0\n<newroom>\n<user> alice\n<user> bob\n<enter> carol waves\n"
        "<exit> garden\n<followingme> alice\n<iamignoring> bob\n<iamfollowing> carol\n"
        "<whois> alice\n<whois description> Likes gardens\n<whois homepage> http://alice.example/\n"
        "<whois email> alice@example.invalid\n<end>\n");
    m_server.send("\x01<begin>\n<error> The garden is closed\n<end>\nAll here\r\n");

    const QString shot = m_session.Path(QStringLiteral("people.png"));
    const HostResult result = Run({"answer \"Go to Page\"", "answer OK", "wait-answered",
                                   "wait-text \"All here\"", "screenshot " + shot, "save-text display.txt"});

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput.toStdString()
                                  << m_server.describeState().toStdString();
    EXPECT_TRUE(Saved(QStringLiteral("urls.log")).contains("zeltodisplay\thttp://alice.example/"))
        << Saved(QStringLiteral("urls.log")).toStdString();
    EXPECT_FALSE(Saved(QStringLiteral("display.txt")).contains("<whois>")) << "block lines are not shown";

    const QImage picture(shot);
    ASSERT_FALSE(picture.isNull());
    // the name list sits at the right: the ignored name's red, the follow icons' teal and olive
    auto has = [&picture](QRgb colour) {
        constexpr int kTolerance = 60;  // the names are drawn smoothed
        for (int y = 0; y < picture.height(); ++y)
            for (int x = picture.width() / 2; x < picture.width(); ++x) {
                const QRgb pixel = picture.pixel(x, y);
                if (qAbs(qRed(pixel) - qRed(colour)) < kTolerance &&
                    qAbs(qGreen(pixel) - qGreen(colour)) < kTolerance &&
                    qAbs(qBlue(pixel) - qBlue(colour)) < kTolerance)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(has(qRgb(255, 0, 0))) << "the ignored row";
    EXPECT_TRUE(has(qRgb(0, 128, 128))) << "the I-follow icon";
    EXPECT_TRUE(has(qRgb(128, 128, 0))) << "the follows-me icon";
    EXPECT_TRUE(m_server.waitForScriptDone(kWaitMs));
}

}  // namespace
