// zelto-host: opens a chat document in the zelto module as a browser would, or, with --script,
// drives the module through a test script.
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "host/host_options.h"
#include "host/host_window.h"
#include "host/plugin_host.h"
#include "host/plugin_module.h"
#include "host/script_parser.h"
#include "host/script_runner.h"
#include "host/url_opener.h"

namespace {

enum ExitStatus { kExitOk = 0, kExitStartFailed = 2 };

constexpr char kProgramName[] = "zelto-host";
constexpr char kOffscreenPlatform[] = "offscreen";
constexpr char kWindowTitleSuffix[] = " - zelto";
constexpr int kExitGraceMs = 10000;
constexpr int kModalClosePollMs = 50;

// Start-up failures go to stderr, and to a message box for someone at a desktop.
int FailStart(const QString& message, bool scripted) {
    std::fprintf(stderr, "%s: %s\n", kProgramName, qPrintable(message));
    if (!scripted && QGuiApplication::platformName() != QLatin1String(kOffscreenPlatform))
        QMessageBox::critical(nullptr, QLatin1String(kProgramName), message);
    return kExitStartFailed;
}

// A modal loop of the module's own runs until its dialog ends: closing the dialog (as a user would
// cancel it) lets it return, one modal level after the other, to the main loop.
void CloseModalWindows() {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    QTimer::singleShot(kModalClosePollMs, CloseModalWindows);
}

// Leaves every event loop; if the module keeps a loop of its own running past the grace time, the
// process ends anyway so a script never hangs.
void RequestExit(int status) {
    QCoreApplication::exit(status);
    CloseModalWindows();
    QTimer::singleShot(kExitGraceMs, [status] {
        std::fprintf(stderr, "%s: the module did not return to the main loop; exiting\n", kProgramName);
        std::_Exit(status);
    });
}

QString WindowTitle(const QString& documentPath) {
    if (documentPath.isEmpty()) return QStringLiteral("zelto");
    return QFileInfo(documentPath).fileName() + QLatin1String(kWindowTitleSuffix);
}

}  // namespace

int main(int argc, char** argv) {
    // The command line, read before the window system is opened, so that help, version and
    //    usage errors need no display.
    std::optional<CHostOptions> options;
    QString error;
    {
        QCoreApplication probe(argc, argv);
        options = CHostOptions::Parse(QCoreApplication::arguments(), &error);
        if (!options) {
            std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", kProgramName, qPrintable(error), kProgramName);
            return kExitStartFailed;
        }
        if (options->m_showHelp || options->m_showVersion) {
            std::printf("%s",
                        qPrintable(options->m_showHelp ? options->m_helpText
                                                       : QStringLiteral("zelto-host " ZELTO_VERSION "\n")));
            return kExitOk;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QLatin1String(kProgramName));
    QApplication::setApplicationVersion(QStringLiteral(ZELTO_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);
    const bool scripted = !options->m_scriptPath.isEmpty();

    // The chat document and the script, before anything is loaded.
    if (!options->m_documentPath.isEmpty() && !QFileInfo(options->m_documentPath).isFile())
        return FailStart(QStringLiteral("no such chat document: %1").arg(options->m_documentPath), scripted);
    std::vector<CScriptStep> steps;
    if (scripted) {
        std::optional<std::vector<CScriptStep>> parsed =
            CScriptParser::ParseFile(options->m_scriptPath, &error);
        if (!parsed) return FailStart(error, scripted);
        steps = std::move(*parsed);
    }

    // The module and its instance in the host's window.
    CPluginModule module;
    if (!module.Load(options->ResolveModulePath(), &error)) return FailStart(error, scripted);
    CHostWindow window(WindowTitle(options->m_documentPath), options->m_size);
    // the module's own pages (its help) lie beside it
    CUrlOpener opener(options->m_urlLogPath, QFileInfo(options->ResolveModulePath()).absolutePath());
    CPluginHost host(module, window.Container(), opener);
    if (!host.Start(options->m_documentPath, &error)) {
        host.Stop();
        return FailStart(error, scripted);
    }
    QObject::connect(&window, &CHostWindow::closeRequested, [] { RequestExit(kExitOk); });
    window.show();
    window.activateWindow();
    host.AttachWindow();
    // from the event loop, ahead of the script's first step: a dialog the module shows for the
    // document (the IRC connect dialog) runs its loop while the script goes on to answer it
    QTimer::singleShot(0, &host, [&host] { host.DeliverDocument(); });

    // The script, from the event loop.
    CScriptRunner runner(std::move(steps), window, host);
    if (scripted) {
        QObject::connect(&runner, &CScriptRunner::finished, [](int status) { RequestExit(status); });
        runner.Start();
    }

    // Run; the instance is destroyed outside every event loop, while its window still exists.
    const int status = QApplication::exec();
    host.Stop();
    return status;
}
