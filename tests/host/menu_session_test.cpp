// The menus through the real host: the MENU button's items chosen one after another reach the
// room server as its requests, in order, and the display's own menu saves its text to a file.
#include <gtest/gtest.h>

#include <QFile>

#include "tests/host/room_host_fixture.h"

namespace {

constexpr char kLoginEnd[] = "<room> lobby\n<end>\n";

class MenuSession : public RoomHostTest {
protected:
    QByteArray AfterLogin() const {
        const QByteArray received = m_server.received();
        const qsizetype end = received.indexOf(kLoginEnd);
        return end < 0 ? QByteArray() : received.mid(end + qsizetype(sizeof kLoginEnd) - 1);
    }
};

TEST_F(MenuSession, MainMenuItemsReachTheServerInOrder) {
    m_server.expect(kLoginEnd);
    m_server.send(
        "\x01<begin>\n<serverversion> test 1\n<newroom>\n<roomtype> lobby\n<user> alice\n<exit> north\n"
        "<exit> south\n<end>\n");
    m_server.send("the room is ready\r\n");

    // the MENU button is the band's first picture button, at its top-left corner
    const QString shot = m_session.Path(QStringLiteral("menu.png"));
    const HostResult result =
        Run({"wait-text \"the room is ready\"", "click 11 11", "choose-menu 107", "click 11 11",
             "choose-menu 113", "click 11 11", "choose-menu 114", "click 11 11", "pause 100",
             "screenshot " + shot, "choose-menu 32783", "click 11 11", "choose-menu 109"});

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput.toStdString();
    const QByteArray expected =
        "users\n\x01<begin>\n<getbuddylist>\n<end>\nsysmsg off\nignore add movement\nSouth\n"
        "\x01<begin>\n<createprivate>\n<end>\n";
    ASSERT_TRUE(m_server.waitForReceived(expected, kRoomHostWaitMs)) << AfterLogin().toStdString();
    EXPECT_EQ(AfterLogin(), expected);
    EXPECT_TRUE(QFile::exists(shot));
}

TEST_F(MenuSession, TheDisplaysMenuSavesItsText) {
    m_server.expect(kLoginEnd);
    m_server.send("first line\r\nsecond line\r\n");

    // the dialog proposes "display.txt" where the host runs: a file of that name must stay as it is
    m_session.WriteFile(QStringLiteral("display.txt"), "someone else's file\n");
    const QString saved = m_session.Path(QStringLiteral("saved"));
    const HostResult result = Run({"wait-text \"second line\"", "answer-file " + saved, "rclick 300 320",
                                   "choose-menu 102", "wait-answered"});

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput.toStdString();
    QFile file(saved + QStringLiteral(".txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_NE(text.indexOf("first line\nsecond line\n"), -1) << text.toStdString();
    EXPECT_EQ(Saved(QStringLiteral("display.txt")), "someone else's file\n");
}

}  // namespace
