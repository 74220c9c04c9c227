// The built module in the real host: loaded by its entry points, it takes over the host's window,
// shows the chat window with the chat document's title, and goes away cleanly.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>

#include "tests/support/temp_home.h"

namespace {

constexpr int kHostBoundMs = 60000;

class ModuleInHost : public TempHomeTest {
protected:
    QString WriteFile(const char* name, const QByteArray& content) {
        const QString path = home.root() + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
};

TEST_F(ModuleInHost, ShowsTheChatWindowInTheHostsWindow) {
    // (nothing listens on the server's port: the window only has to announce the attempt)
    const QString document =
        WriteFile("demo.chat", "type zelto\ntitle Shell Demo Room\nserver 127.0.0.1\nport 9\n");
    const QString shot = home.root() + "/shot.png";
    const QString text = home.root() + "/display.txt";
    const QString script = WriteFile("run.script",
                                     "wait-text \"Attempting to connect to Shell Demo Room...\"\n"
                                     "save-text " +
                                         text.toUtf8() +
                                         "\n"
                                         "screenshot " +
                                         shot.toUtf8() + "\nquit\n");

    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("TMPDIR", home.root());
    host.setProcessEnvironment(environment);
    host.start(ZELTO_BIN_DIR "/zelto-host",
               {"--module", ZELTO_BIN_DIR "/npzelto.so", "--size", "640x400", "--script", script, document});
    ASSERT_TRUE(host.waitForFinished(kHostBoundMs)) << "the host ends its script";
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit) << host.readAllStandardError().constData();
    EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().constData();

    QFile saved(text);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().startsWith("Attempting to connect to Shell Demo Room..."));

    QImage picture(shot);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(640, 400));
    // the chat window's controls and texts make more than a blank window
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4) colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 2);
}

// A user's session through the host: a click into the input line, typing, Alt+G, the Open URL
// dialog answered with an address, which the module hands the browser for "zeltodisplay".
TEST_F(ModuleInHost, AltGFromTheInputLineOpensTheTypedUrlInTheDisplayWindow) {
    const QString document = WriteFile("demo.chat", "type zelto\ntitle Shell Demo Room\n");
    const QString urls = home.root() + "/urls.log";
    const QString script = WriteFile("run.script",
                                     "pause 100\n"
                                     "click 100 383\n"
                                     "type hello\n"
                                     "answer-fields http://example.org/page\n"
                                     "key Alt+G\n"
                                     "pause 100\n"
                                     "quit\n");
    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("TMPDIR", home.root());
    host.setProcessEnvironment(environment);
    host.start(ZELTO_BIN_DIR "/zelto-host", {"--module", ZELTO_BIN_DIR "/npzelto.so", "--size", "640x400",
                                             "--url-log", urls, "--script", script, document});
    ASSERT_TRUE(host.waitForFinished(kHostBoundMs)) << "the host ends its script";
    EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().constData();
    QFile log(urls);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("zeltodisplay\thttp://example.org/page\n"));
}

}  // namespace
