// Links and downloads the module asks for with NPN_GetURL: named and empty targets are shown (here:
// logged), no target means a download that comes back as a file stream under the requested text.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QUrl>

#include "platform/app/np_plugin.h"
#include "tests/host/host_session.h"
#include "tests/host/loopback_http_server.h"

namespace {

const QString kRecordingModule = QStringLiteral(RECORDING_MODULE);

// A picture with the bytes that trip text handling: NUL, CR, LF, high bytes.
constexpr char kPictureHead[] = "GIF89a\x01\x00\x01\x00\x00\r\n\xff\xfe";
// The length is passed because the head contains NUL bytes, at which a plain C string would end;
// the 1 taken off is the literal's own terminator. The result is 315 bytes, 15 of head and 300 of
// filler.
const QByteArray kPicture = QByteArray(kPictureHead, sizeof(kPictureHead) - 1) + QByteArray(300, '\x7f');

// Lets binary content be compared with the log's text fields: "a note\n" becomes "61206e6f74650a".
QString Hex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex());
}

QStringList Urls(const QList<QStringList>& entries, int field) {
    QStringList urls;
    // value() gives an empty string for an entry that is too short, so the comparison fails
    // instead of the indexing.
    for (const QStringList& entry : entries) urls.append(entry.value(field));
    return urls;
}

TEST(HostUrl, NamedAndEmptyTargetsGoToTheUrlLog) {
    HostSession session;
    // "@empty" asks for a target that is present but empty, unlike "@null" further down, which
    // asks for no target and so for a download. Names under .invalid are reserved never to
    // resolve.
    const QString document = session.WriteFile(QStringLiteral("room.chat"),
                                               "geturl zeltodisplay http://example.invalid/home.html\n"
                                               "geturl @empty http://example.invalid:8070/\n"
                                               "geturl-bad-instance http://example.invalid/other\n");
    const QString urlLog = session.Path(QStringLiteral("urls.log"));
    // Waits until the module has worked through the document, so every request is made before the
    // host quits.
    const QString script = session.WriteScript({"wait-text \"document done\"", "quit"});

    const HostResult result =
        session.Run({"--module", kRecordingModule, "--url-log", urlLog, "--script", script, document});

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput.toStdString();
    QFile log(urlLog);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The empty target leaves nothing before the tab. The comparison is exact, so it also shows
    // that the request with the bad instance was not logged.
    EXPECT_EQ(log.readAll(), QByteArray("zeltodisplay\thttp://example.invalid/home.html\n"
                                        "\thttp://example.invalid:8070/\n"));
    const QList<QStringList> calls = session.Entries("geturl");
    ASSERT_EQ(calls.size(), 2);
    // Fields of a "geturl" entry used here: 1 is the target and 3 the result of the call.
    EXPECT_EQ(calls[0].value(3), QString::number(NPERR_NO_ERROR));
    EXPECT_EQ(calls[1].value(1), QString());
    EXPECT_EQ(calls[1].value(3), QString::number(NPERR_NO_ERROR));
    const QList<QStringList> stranger = session.Entries("geturl-bad-instance");
    ASSERT_EQ(stranger.size(), 1);
    // This entry has its result in field 2, one earlier than "geturl", as the request names no
    // target.
    EXPECT_EQ(stranger[0].value(2), QString::number(NPERR_INVALID_INSTANCE_ERROR));
    // Links are not downloads.
    EXPECT_EQ(session.Entries("newstream").size(), 1);
}

class HostDownload : public ::testing::Test {
protected:
    // The server's pages are set up before any host runs. The error page has a body, so a host
    // that ignored the status would deliver it as a file.
    HostDownload() {
        m_server.Serve(QStringLiteral("/pics/Avatar.gif"), "image/gif", kPicture);
        m_server.Serve(QStringLiteral("/notes"), "text/plain; charset=utf-8", "a note\n");
        m_server.Serve(QStringLiteral("/broken.gif"), "text/html", "<h1>server error</h1>", 500);
        QDir(m_session.Path(QString())).mkpath(QStringLiteral("pics"));
        m_session.WriteFile(QStringLiteral("pics/my pic.gif"), kPicture);
    }

    // The file URL of the picture, written so that a URL parser would rewrite it.
    QByteArray FileUrl() const {
        // Names the file "my pic.gif" in a roundabout way: "/./" adds nothing, %20 is the blank
        // and %2e the dot. A host that passed on the parsed URL would return a different text from
        // the one requested.
        return "file://" + QFile::encodeName(m_session.Path(QStringLiteral("pics"))) + "/./my%20pic%2egif";
    }

    // "document done" only says that the requests were made; plain downloads may still be running,
    // so the script also waits for the host to be idle before it quits.
    HostResult Run(const QByteArray& document) {
        const QString path = m_session.WriteFile(QStringLiteral("room.chat"), document);
        const QString script =
            m_session.WriteScript({"wait-text \"document done\" 30", "wait-idle 30", "quit"});
        return m_session.Run({"--module", kRecordingModule, "--script", script, path});
    }

    LoopbackHttpServer m_server;
    HostSession m_session;
};

// The module waits for each download in a nested event loop and reads the file after the wait.
TEST_F(HostDownload, FileAndHttpDownloadsComeBackUnderTheRequestedText) {
    // The same trap for HTTP: a scheme in capitals, %61 for 'a' and %7e for '~'. The server must
    // be asked for Avatar.gif, while the module must get back this exact spelling.
    const QByteArray httpUrl =
        "HTTP://127.0.0.1:" + QByteArray::number(m_server.Port()) + "/pics/Av%61tar.gif?s=%7e";
    const QByteArray notesUrl = m_server.BaseUrl() + "/notes";
    const HostResult result = Run("fetch-wait " + FileUrl() + " 20\nfetch-wait " + httpUrl +
                                  " 20\nfetch-wait " + notesUrl + " 20\n");

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput.toStdString();
    const QList<QStringList> waits = m_session.Entries("fetch-wait");
    ASSERT_EQ(waits.size(), 3);
    // The last field holds the bytes the module read from the file, so NUL, line ends and high
    // bytes must all have survived.
    EXPECT_EQ(waits[0], (QStringList{"fetch-wait", QString::fromUtf8(FileUrl()), "1", Hex(kPicture)}));
    EXPECT_EQ(waits[1], (QStringList{"fetch-wait", QString::fromUtf8(httpUrl), "1", Hex(kPicture)}));
    EXPECT_EQ(waits[2], (QStringList{"fetch-wait", QString::fromUtf8(notesUrl), "1", Hex("a note\n")}));

    // Streams after the chat document: the type of the reply, or guessed from the name.
    const QList<QStringList> streams = m_session.Entries("newstream").mid(1);
    ASSERT_EQ(streams.size(), 3);
    // The file URL has no reply, so its type comes from the name. For the notes the ";
    // charset=utf-8" of the reply is dropped.
    EXPECT_EQ(Urls(streams, 1), (QStringList{"image/gif", "image/gif", "text/plain"}));
    EXPECT_EQ(Urls(streams, 2), (QStringList{QString::fromUtf8(FileUrl()), QString::fromUtf8(httpUrl),
                                             QString::fromUtf8(notesUrl)}));
    const QList<QStringList> files = m_session.Entries("asfile").mid(1);
    ASSERT_EQ(files.size(), 3);
    // The local file keeps the name's extension: the module types files by their names.
    EXPECT_TRUE(files[0].value(2).endsWith(".gif")) << files[0].value(2).toStdString();
    // This URL ends in a query, so the extension must come from the path before the '?'.
    EXPECT_TRUE(files[1].value(2).endsWith(".gif")) << files[1].value(2).toStdString();
    EXPECT_EQ(files[1].value(3), Hex(kPicture));
    // One for the chat document and three for the downloads: each stream opened is also closed.
    EXPECT_EQ(m_session.Entries("destroystream").size(), 4);

    // The downloads' files are gone with the host.
    EXPECT_TRUE(QDir(m_session.TempDir()).isEmpty())
        << QDir(m_session.TempDir()).entryList().join(' ').toStdString();
}

TEST_F(HostDownload, FailedDownloadsDeliverNothing) {
    // Five ways to fail: a page the server does not have, a reply with status 500, a missing file,
    // a directory where a file is needed, and a scheme the host does not fetch.
    const QByteArray missingPage = m_server.BaseUrl() + "/missing.gif";
    const QByteArray failingPage = m_server.BaseUrl() + "/broken.gif";
    const QByteArray missingFile =
        "file://" + QFile::encodeName(m_session.Path(QStringLiteral("nothing.gif")));
    const QByteArray directory = "file://" + QFile::encodeName(m_session.Path(QStringLiteral("pics")));
    const QByteArray badScheme = "gopher://127.0.0.1/1";
    const HostResult result =
        Run("geturl @null " + missingPage + "\ngeturl @null " + failingPage + "\ngeturl @null " +
            missingFile + "\ngeturl @null " + directory + "\ngeturl @null " + badScheme + "\n");

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput.toStdString();
    EXPECT_EQ(m_session.Entries("newstream").size(), 1) << "only the chat document";
    // Only the two HTTP requests reach the server, once each and in the document's order, so
    // nothing is retried.
    EXPECT_EQ(m_server.Requests(), (QStringList{"/missing.gif", "/broken.gif"}));
    for (const QByteArray& url : {missingPage, failingPage, missingFile, directory, badScheme})
        EXPECT_TRUE(result.errorOutput.contains(QString::fromUtf8(url))) << url.toStdString();
    const QList<QStringList> calls = m_session.Entries("geturl");
    ASSERT_EQ(calls.size(), 5);
    // The request is accepted although the page is missing: the result of the call says only that
    // the download was started. An unknown scheme is refused at once, as the last entry shows.
    EXPECT_EQ(calls[0].value(3), QString::number(NPERR_NO_ERROR));
    EXPECT_EQ(calls[4].value(3), QString::number(NPERR_GENERIC_ERROR)) << "a scheme the host cannot fetch";
    // A failed download must not leave a partial or empty file behind either.
    EXPECT_TRUE(QDir(m_session.TempDir()).isEmpty());
}

}  // namespace
