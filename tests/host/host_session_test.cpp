// The host drives the module through the plug-in interface as a browser would: the order of the
// calls, their arguments, the window sizes, and the failures that stop it before it starts.
#include "tests/host/host_session.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QUrl>

#include "platform/app/np_plugin.h"

namespace {

const QString kRecordingModule = QStringLiteral(RECORDING_MODULE);

// Gives the percent-encoded form, the text the module is expected to see as the document's
// address.
QString DocumentUrl(const QString& path) {
    return QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded());
}

TEST(HostSession, CallsTheModuleInTheBrowserOrder) {
    HostSession session;
    // 19 bytes: 11 for the first line and 8 for the second, counting the blank after "server" and
    // both line ends. The stream must announce "end=19".
    const QByteArray content = "type zelto\nserver \n";
    const QString document = session.WriteFile(QStringLiteral("lobby.chat"), content);
    const QString script = session.WriteScript({QStringLiteral("quit")});

    const HostResult result = session.Run({"--module", kRecordingModule, "--script", script, document});

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitStatus, QProcess::NormalExit);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput.toStdString();
    // The complete list is compared, so an extra call fails as well. The indexes into the log
    // below rely on this order.
    EXPECT_EQ(session.Calls(),
              (QStringList{"NP_GetEntryPoints", "NP_PluginInit", "new", "setwindow", "newstream", "asfile",
                           "destroystream", "destroy", "NP_PluginShutdown"}));
    const QList<QStringList> log = session.Log();
    // Stops before the indexing below if the log has any other number of lines.
    ASSERT_EQ(log.size(), 9);
    // The host must pass the size of the function table as np_plugin.h declares it, so the two
    // sides agree on its layout.
    EXPECT_EQ(log[0][1], QStringLiteral("size=%1").arg(sizeof(NPPluginFuncs)));
    EXPECT_EQ(log[1][2], "geturl");
    EXPECT_EQ(log[2], (QStringList{"new", "application/x-chat", "mode=1", "saved=0",
                                   "src=" + DocumentUrl(document)}));
    // No --size is given here, so this is the host's default size.
    EXPECT_EQ(log[3], (QStringList{"setwindow", "640x400", "at=0,0", "window"}));
    EXPECT_EQ(log[4].mid(0, 3), (QStringList{"newstream", "application/x-chat", DocumentUrl(document)}));
    EXPECT_EQ(log[4][4], QStringLiteral("end=%1").arg(content.size()));
    // The module gets the document's own path, not a copy of the file. The content is logged as
    // hex, which keeps its line ends from breaking up the log's lines.
    EXPECT_EQ(log[5],
              (QStringList{"asfile", DocumentUrl(document), document, QString::fromLatin1(content.toHex())}));
    EXPECT_EQ(log[6].mid(0, 2), (QStringList{"destroystream", DocumentUrl(document)}));
}

TEST(HostSession, EverySizeOfTheWindowReachesTheModule) {
    HostSession session;
    const QString document = session.WriteFile(QStringLiteral("room.chat"), "type zelto\n");
    const QString script = session.WriteScript({"resize 500 300", "resize 700 450", "quit"});

    // --size replaces the default before the first window call and each resize adds one more, so
    // exactly three sizes are expected.
    const HostResult result =
        session.Run({"--module", kRecordingModule, "--size", "320x200", "--script", script, document});

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput.toStdString();
    QStringList sizes;
    // Field 1 of a window entry is the size, written as width, "x" and height.
    for (const QStringList& entry : session.Entries("setwindow")) sizes.append(entry[1]);
    EXPECT_EQ(sizes, (QStringList{"320x200", "500x300", "700x450"}));
    // The instance is destroyed after its last window size, then the module is shut down.
    const QStringList calls = session.Calls();
    ASSERT_GE(calls.size(), 2);
    EXPECT_EQ(calls.mid(calls.size() - 2), (QStringList{"destroy", "NP_PluginShutdown"}));
}

TEST(HostSession, RunsWithoutADocumentUnderAScript) {
    HostSession session;
    const QString script = session.WriteScript({"quit"});

    const HostResult result = session.Run({"--module", kRecordingModule, "--script", script});

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput.toStdString();
    // The same order as with a document, less the three stream calls newstream, asfile and
    // destroystream.
    EXPECT_EQ(session.Calls(), (QStringList{"NP_GetEntryPoints", "NP_PluginInit", "new", "setwindow",
                                            "destroy", "NP_PluginShutdown"}));
}

// The option wins over the environment, the environment over the module beside the host.
TEST(HostSession, TheModuleMayBeNamedByOptionOrEnvironment) {
    HostSession session;
    const QString document = session.WriteFile(QStringLiteral("room.chat"), "type zelto\n");
    const QString script = session.WriteScript({"quit"});

    // No --module here, so the recording module can only have been found through ZELTO_MODULE.
    const HostResult fromEnvironment =
        session.Run({"--script", script, document}, {{"ZELTO_MODULE", kRecordingModule}});
    ASSERT_TRUE(fromEnvironment.finished);
    EXPECT_EQ(fromEnvironment.exitCode, 0) << fromEnvironment.errorOutput.toStdString();
    // The document was handed over as a file, which shows that the module named by the variable
    // was loaded and driven, beyond the host merely ending well.
    EXPECT_TRUE(session.Calls().contains("asfile"));

    // The variable names a file that does not exist, so the run can succeed only if the option is
    // preferred.
    const HostResult fromOption = session.Run({"--module", kRecordingModule, "--script", script, document},
                                              {{"ZELTO_MODULE", session.Path("nowhere.so")}});
    ASSERT_TRUE(fromOption.finished);
    EXPECT_EQ(fromOption.exitCode, 0) << fromOption.errorOutput.toStdString();
}

// Each case breaks one thing and leaves the rest in order, so the message can be tied to its
// cause.
struct StartFailure {
    const char* name;
    const char* module;  // "" the recording module; otherwise a path relative to the session
    bool documentExists;
    const char* message;  // part of the message on stderr
};

void PrintTo(const StartFailure& c, std::ostream* os) {
    *os << c.name;
}

class HostStartFailure : public ::testing::TestWithParam<StartFailure> {};

TEST_P(HostStartFailure, EndsWithStatusTwoAndAMessage) {
    const StartFailure& failure = GetParam();
    HostSession session;
    // Written for every case, though only NotAModule names it: the file exists and can be read, so
    // the failure comes from its content.
    session.WriteFile(QStringLiteral("not-a-module.so"), "this is text, not a shared object\n");
    const QString document = failure.documentExists
                                 ? session.WriteFile(QStringLiteral("room.chat"), "type zelto\n")
                                 : session.Path(QStringLiteral("gone.chat"));
    QString module = QString::fromLatin1(failure.module);
    // Three choices: an empty name keeps the recording module, "partial" takes the built module
    // that lacks an entry point, and any other name is looked up in the session's directory, where
    // "nowhere/npzelto.so" does not exist.
    module = module.isEmpty()                     ? kRecordingModule
             : module == QLatin1String("partial") ? QStringLiteral(PARTIAL_MODULE)
                                                  : session.Path(module);
    const QString script = session.WriteScript({"quit"});

    const HostResult result = session.Run({"--module", module, "--script", script, document});

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitStatus, QProcess::NormalExit) << "no crash";
    // All the start failures share this status, so only the message tells them apart.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.errorOutput.contains(QLatin1String(failure.message)))
        << result.errorOutput.toStdString();
    // Nothing of the module ran.
    EXPECT_FALSE(session.Calls().contains("new"));
}

const StartFailure kStartFailures[] = {
    {"MissingDocument", "", false, "no such chat document"},
    {"MissingModule", "nowhere/npzelto.so", true, "cannot load the module"},
    {"NotAModule", "not-a-module.so", true, "cannot load the module"},
    {"MissingEntryPoint", "partial", true, "has no entry point NP_PluginShutdown"},
};

INSTANTIATE_TEST_SUITE_P(Cases, HostStartFailure, ::testing::ValuesIn(kStartFailures),
                         [](const auto& row) { return std::string(row.param.name); });

// The module given is a good one and would write a log when driven, so the absence of the log
// shows that the document is checked before the module is used.
TEST(HostSession, AMissingDocumentLoadsNothing) {
    HostSession session;
    const HostResult result =
        session.Run({"--module", kRecordingModule, session.Path(QStringLiteral("missing.chat"))});
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 2);
    // The message must name the full path, not just say that something is missing.
    EXPECT_TRUE(result.errorOutput.contains(session.Path(QStringLiteral("missing.chat"))));
    EXPECT_FALSE(session.LogExists());
}

// Without a setting the module is the one beside the host's real file, also when the host is
// started through a symbolic link from elsewhere.
TEST(HostSession, FindsTheModuleBesideItsOwnFile) {
    HostSession session;
    const QString link = session.Path(QStringLiteral("zelto-host"));
    // Starts the build's real host through a link in the session's directory, so the link's
    // directory and the host's own differ.
    ASSERT_TRUE(QFile::link(QStringLiteral(ZELTO_BIN_DIR "/zelto-host"), link));
    // A decoy under the module's usual name beside the link. If the host searched the link's
    // directory, this recording module would be loaded and leave a log.
    ASSERT_TRUE(QFile::link(kRecordingModule, session.Path(QStringLiteral("npzelto.so"))));
    const QString script = session.WriteScript({"quit"});

    // Neither an option nor a variable names a module, which leaves the search beside the host as
    // the only way to find one.
    const HostResult result = session.Run({"--script", script}, {}, link);
    ASSERT_TRUE(result.finished);
    // The module beside the link (the recording one) is not the one loaded: the build's is, and
    // either it runs the script or it is named in the message.
    EXPECT_FALSE(session.LogExists());
    // The build's module may or may not start here. If it does not, the message must give its path
    // in the build directory, which proves where the host looked.
    if (result.exitCode != 0) {
        EXPECT_TRUE(result.errorOutput.contains(QStringLiteral(ZELTO_BIN_DIR "/npzelto.so")))
            << result.errorOutput.toStdString();
    }
}

}  // namespace
