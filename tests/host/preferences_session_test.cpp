// The preferences sheet in the real host and module against a scripted room server: the server's
// preferences block opens the sheet, the script makes a change on each page, and OK sends exactly
// the lines of the touched settings while Cancel sends none of them. A picture of each page is kept.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include "tests/host/host_session.h"
#include "tests/peers/scripted_room_server.h"

namespace {

const QString kChatModule = QStringLiteral(ZELTO_BIN_DIR "/npzelto.so");
constexpr int kWaitMs = 10000;

const QByteArray kPreferencesBlock =
    "\x01<begin>\n<userprefs>\n<allowfollow> ask\n<allowgoto> yes\n<briefmode> on\n<echosayandtell> no\n"
    "<email> guest@example.org\n<homepage> https://example.org/guest\n<description> A guest.\n"
    "<address> 1 Loopback Lane\n<gender> female\n<username color> red\n<username effect> bold\n"
    "<emote-message color> magenta\n<end>\n";

/// The steps that change one setting on each page, with a picture of each.
QStringList ChangeEachPage(const QString& shots) {
    return {
        "wait-dialog \"zelto Preferences\"",
        "choose 1 Yes",
        "screenshot " + shots + "/general.png",
        "tab User",
        "set-field 1 new@example.org",
        "screenshot " + shots + "/user.png",
        "tab Display",
        "press Bold",
        "screenshot " + shots + "/display.png",
        "tab Avatars",
        "press \"Select this box to display avatars\"",
        "screenshot " + shots + "/avatars.png",
    };
}

class PreferencesSession : public ::testing::Test {
protected:
    HostResult Run(const QStringList& lines) {
        const QString document = m_session.WriteFile(
            QStringLiteral("room.chat"), QStringLiteral("type zelto\nserver 127.0.0.1\nport %1\nroom lobby\n"
                                                        "username guest\ntitle Preferences\n")
                                             .arg(m_server.port())
                                             .toUtf8());
        return m_session.Run({"--module", kChatModule, "--size", "800x600", "--script",
                              m_session.WriteScript(lines), document});
    }
    /// What the client sent after its login.
    QByteArray SentAfterLogin() const {
        const QByteArray all = m_server.received();
        const qsizetype login = all.indexOf("<end>\n");
        return login < 0 ? all : all.mid(login + 6);
    }

    HostSession m_session;
    ScriptedRoomServer m_server;
};

TEST_F(PreferencesSession, OkSendsTheTouchedSettingsInTheServersOrder) {
    m_server.expect("<end>\n");
    m_server.send(kPreferencesBlock);
    m_server.expect("say done");
    const QString shots = m_session.Path(QStringLiteral("."));
    QStringList steps = ChangeEachPage(shots);
    steps << "press OK"
          << "wait-no-dialog"
          << "type done"
          << "key Enter";
    const HostResult result = Run(steps);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput.toStdString()
                                  << m_server.describeState().toStdString();
    EXPECT_TRUE(m_server.waitForScriptDone(kWaitMs)) << m_server.describeState().toStdString();
    // the Avatars page speaks at once; OK sends the rest, in the server's order
    EXPECT_EQ(SentAfterLogin(), QByteArray("\x01<begin>\n<displayavatars> on\n<end>\n"
                                           "AUTOFOLLOW yes\n"
                                           "EMAIL new@example.org\n"
                                           "DISPLAY emote-message magenta bold \n"
                                           "say done\r\n"));
    for (const char* page : {"general", "user", "display", "avatars"}) {
        const QImage shot(m_session.Path(QStringLiteral("%1.png").arg(page)));
        EXPECT_FALSE(shot.isNull()) << page;
    }
}

TEST_F(PreferencesSession, CancelSendsNothingOfThePages) {
    m_server.expect("<end>\n");
    m_server.send(kPreferencesBlock);
    m_server.expect("say done");
    QStringList steps = ChangeEachPage(m_session.Path(QStringLiteral(".")));
    steps << "press Cancel"
          << "wait-no-dialog"
          << "type done"
          << "key Enter";
    const HostResult result = Run(steps);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput.toStdString()
                                  << m_server.describeState().toStdString();
    EXPECT_TRUE(m_server.waitForScriptDone(kWaitMs)) << m_server.describeState().toStdString();
    EXPECT_EQ(SentAfterLogin(), QByteArray("\x01<begin>\n<displayavatars> on\n<end>\nsay done\r\n"));
}

TEST_F(PreferencesSession, ASecondBlockWhileTheSheetIsOpenGoesIntoIt) {
    m_server.expect("<end>\n");
    m_server.send(kPreferencesBlock);
    // the second block comes once the sheet shows (the first change marks that)
    m_server.expect("\x01<begin>\n<displayavatars>");
    m_server.send("\x01<begin>\n<userprefs>\n<email> second@example.org\n<end>\nsecond block\r\n");
    m_server.expect("say done");
    const HostResult result = Run({
        "wait-dialog \"zelto Preferences\"",
        "tab Avatars",
        "press \"Select this box to display avatars\"",
        "wait-text \"second block\"",
        "tab User",
        "set-field 2 https://example.org/second",
        "press OK",
        "wait-no-dialog",
        "type done",
        "key Enter",
    });
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput.toStdString()
                                  << m_server.describeState().toStdString();
    EXPECT_TRUE(m_server.waitForScriptDone(kWaitMs)) << m_server.describeState().toStdString();
    // one sheet: the home page typed after the second block went out, and no second sheet came
    EXPECT_EQ(SentAfterLogin(), QByteArray("\x01<begin>\n<displayavatars> on\n<end>\n"
                                           "URL https://example.org/second\n"
                                           "say done\r\n"));
}

}  // namespace
