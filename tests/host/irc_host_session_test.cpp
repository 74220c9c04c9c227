// A whole IRC session through the real host: zelto-host opens an IRC document for a real ngircd on
// loopback, its script answers the connect dialog the module shows for the document, talks with a
// bot of ours in the channel and asks for the help page, which the host's URL log records.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "tests/host/host_session.h"
#include "tests/peers/irc_bot.h"
#include "tests/peers/ngircd_server.h"
#include "tests/support/event_wait.h"

namespace {

using testsupport::kWaitMs;
const QString kModule = QStringLiteral(ZELTO_BIN_DIR "/npzelto.so");

TEST(IrcHostSession, TheScriptAnswersTheConnectDialogTalksAndOpensTheHelp) {
    HostSession session;
    ASSERT_TRUE(QDir().mkpath(session.Path("ngircd")));
    peers::NgircdServer ngircd(session.Path("ngircd"));
    QString why;
    ASSERT_TRUE(ngircd.Start(&why)) << why.toStdString();
    peers::IrcBot bot("carol");
    ASSERT_TRUE(bot.Connect(ngircd.Port(), kWaitMs));
    bot.Join("#test");
    ASSERT_FALSE(bot.WaitForLine(" 366 ", kWaitMs).isEmpty());
    // greets whoever joins; the host's run keeps the event loop going, so the bot answers meanwhile
    bot.SetLineObserver([&bot](const QByteArray& line) {
        if (line.startsWith(":guest!") && line.contains(" JOIN ")) bot.Say("#test", "welcome, guest");
    });

    const QString document = session.WriteFile(
        "irc.chat", QStringLiteral("type irc\nserver 127.0.0.1\nport %1\nchannel test\ntitle IRC Test\n")
                        .arg(ngircd.Port())
                        .toUtf8());
    const QString urlLog = session.Path("urls.log");
    const QString script = session.WriteScript({
        "answer-fields guest|visitor|A Visitor",
        "wait-text \"<carol> welcome, guest\"",
        "type hello carol",
        "key Enter",
        "wait-text \"> hello carol\"",
        "type /help",
        "key Enter",
        "save-text display.txt",
        "screenshot " + session.Path("irc.png"),
    });
    const HostResult result = session.Run(
        {"--module", kModule, "--size", "640x400", "--url-log", urlLog, "--script", script, document});
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput.toStdString();
    EXPECT_FALSE(bot.WaitForLine(":guest!~visitor@127.0.0.1 PRIVMSG #test :hello carol", kWaitMs).isEmpty());

    QFile log(urlLog);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString helpPage = QFileInfo(kModule).canonicalPath() + "/zelto.html";
    EXPECT_EQ(log.readAll(),
              "zeltohelp\tfile://" + helpPage.toUtf8() + "#internet-relay-chat-irc-controls\n");
    EXPECT_TRUE(QFileInfo(session.Path("irc.png")).size() > 0);
}

}  // namespace
