// A recording plug-in module for the host's tests. It exports the three entry points and appends
// one line per call it receives to the file named by ZELTO_RECORD_LOG (fields separated by tabs:
// the call, then its arguments). The chat document it is given tells it what to ask of the host:
//
//   geturl TARGET URL        NPN_GetURL with the target (@null: no target, @empty: "")
//   fetch-wait URL SECONDS   NPN_GetURL with no target, then wait in a nested event loop for the
//                            download, as the chat window does; logs whether it came and the file's
//                            bytes read after the wait
//   geturl-bad-instance URL  NPN_GetURL with an instance the host never made
//
// Its window holds a display (a QTextEdit marked as the chat display), an input line that logs
// what is entered, and the window object that takes posted messages. Command ids open dialogs:
// 1 a question box, 2 a file dialog, 3 a dialog with two text fields, 4 a question box whose Yes
// asks a second question, 5 a modal window running a loop of its own. The display shows "document done" once
// the document's requests have been made and "command N done" once a command's dialogs are closed. An
// application event filter logs Alt keys, as the keyboard hook would.
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>

#include "platform/app/np_plugin.h"

namespace {

constexpr uint kWmCommand = 0x0111;
constexpr char kChatMime[] = "application/x-chat";
enum Command { kQuestion = 1, kFile = 2, kFields = 3, kTwoQuestions = 4, kOwnModalLoop = 5 };

NPNetscapeFuncs* g_browser = nullptr;
NPP g_instance = nullptr;

void Log(const QStringList& fields) {
    const char* path = std::getenv("ZELTO_RECORD_LOG");
    if (!path) return;
    if (std::FILE* file = std::fopen(path, "a")) {
        std::fputs((fields.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8().constData(), file);
        std::fclose(file);
    }
}

QString Hex(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("(unreadable)");
    return QString::fromLatin1(file.readAll().toHex());
}

QString Text(const char* text) {
    return text ? QString::fromUtf8(text) : QStringLiteral("(null)");
}

class RecorderWnd : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    Q_INVOKABLE bool postMessage(uint message, qulonglong wParam, qlonglong lParam);
};

class KeyHook : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget()) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->modifiers() & Qt::AltModifier)
                Log({QStringLiteral("hook"), QKeySequence(key->keyCombination()).toString()});
        }
        return false;
    }
};

// The instance's window and what it waits for.
struct Recorder {
    QPointer<QWidget> chat;
    QTextEdit* display = nullptr;
    QLineEdit* input = nullptr;
    KeyHook hook;
    QByteArray awaitedUrl;
    bool awaitedArrived = false;
    QString awaitedPath;
};

Recorder* g_recorder = nullptr;

void Show(const QString& line) {
    if (g_recorder && g_recorder->display) g_recorder->display->append(line);
}

void CreateChatWindow(QWidget* container) {
    Recorder& recorder = *g_recorder;
    recorder.chat = new QWidget(container);
    new RecorderWnd(recorder.chat);
    recorder.chat->findChild<RecorderWnd*>()->setObjectName(QStringLiteral("zeltoWnd"));
    auto* layout = new QVBoxLayout(recorder.chat);
    recorder.display = new QTextEdit(recorder.chat);
    recorder.display->setReadOnly(true);
    recorder.display->setProperty("zeltoClass", QStringLiteral("paige"));
    recorder.input = new QLineEdit(recorder.chat);
    layout->addWidget(recorder.display);
    layout->addWidget(recorder.input);
    QObject::connect(recorder.input, &QLineEdit::returnPressed, [] {
        const QString text = g_recorder->input->text();
        Log({QStringLiteral("enter"), text});
        Show(QStringLiteral("> ") + text);
        g_recorder->input->clear();
    });
    recorder.chat->show();
    recorder.input->setFocus();
    qApp->installEventFilter(&recorder.hook);
}

QString Ask(QWidget* parent, const QString& question) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Question"), question,
                    QMessageBox::Yes | QMessageBox::No, parent);
    return box.exec() == QMessageBox::Yes ? QStringLiteral("Yes") : QStringLiteral("No");
}

void RunFileDialog(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("Save As"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    Log({QStringLiteral("file"), accepted ? dialog.selectedFiles().value(0) : QStringLiteral("(cancelled)")});
}

void RunFieldsDialog(QWidget* parent) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Log In"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* name = new QLineEdit(&dialog);
    auto* password = new QLineEdit(&dialog);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    layout->addWidget(name);
    layout->addWidget(password);
    layout->addWidget(cancel);
    layout->addWidget(ok);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    Log({QStringLiteral("fields"),
         accepted ? name->text() + QLatin1Char('|') + password->text() : QStringLiteral("(cancelled)")});
}

// A modal window with a loop of the module's own, not Qt's: it ends only when the window closes.
void RunOwnModalLoop(QWidget* parent) {
    QDialog window(parent);
    window.setWindowTitle(QStringLiteral("Busy"));
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    while (window.isVisible()) {
        QTimer wake;
        wake.start(50);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    Log({QStringLiteral("own-loop"), QStringLiteral("ended")});
}

void RunCommand(qulonglong id) {
    if (!g_recorder || !g_recorder->chat) return;
    QWidget* parent = g_recorder->chat;
    Show(QStringLiteral("command %1").arg(id));
    switch (id) {
        case kQuestion:
            Log({QStringLiteral("box"), Ask(parent, QStringLiteral("Proceed?"))});
            break;
        case kFile:
            RunFileDialog(parent);
            break;
        case kFields:
            RunFieldsDialog(parent);
            break;
        case kTwoQuestions: {
            const QString first = Ask(parent, QStringLiteral("Proceed?"));
            const QString second =
                first == QLatin1String("Yes") ? Ask(parent, QStringLiteral("Sure?")) : QString();
            Log({QStringLiteral("box"), first, second});
            break;
        }
        case kOwnModalLoop:
            RunOwnModalLoop(parent);
            break;
        default:
            break;
    }
    Show(QStringLiteral("command %1 done").arg(id));
}

bool RecorderWnd::postMessage(uint message, qulonglong wParam, qlonglong lParam) {
    Log({QStringLiteral("message"), QString::number(message), QString::number(wParam),
         QString::number(lParam)});
    if (message == kWmCommand) QTimer::singleShot(0, [wParam] { RunCommand(wParam); });
    return true;
}

void FetchAndWait(const QByteArray& url, double seconds) {
    g_recorder->awaitedUrl = url;
    g_recorder->awaitedArrived = false;
    g_browser->geturl(g_instance, url.constData(), nullptr);
    QDeadlineTimer deadline(static_cast<qint64>(seconds * 1000));
    QEventLoop loop;
    while (g_recorder && !g_recorder->awaitedArrived && !deadline.hasExpired())
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    if (!g_recorder) return;
    const bool arrived = g_recorder->awaitedArrived;
    // Read after the wait, as the chat window does with the last download.
    Log({QStringLiteral("fetch-wait"), QString::fromUtf8(url),
         arrived ? QStringLiteral("1") : QStringLiteral("0"),
         arrived ? Hex(g_recorder->awaitedPath) : QString()});
}

void RunDocument(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& raw : lines) {
        const QList<QByteArray> words = raw.trimmed().split(' ');
        if (!g_recorder || words.size() < 2) continue;
        if (words[0] == "geturl" && words.size() == 3) {
            const QByteArray target = words[1] == "@empty" ? QByteArray("") : words[1];
            const char* targetText = words[1] == "@null" ? nullptr : target.constData();
            const NPError result = g_browser->geturl(g_instance, words[2].constData(), targetText);
            Log({QStringLiteral("geturl"), Text(targetText), QString::fromUtf8(words[2]),
                 QString::number(result)});
        } else if (words[0] == "fetch-wait" && words.size() == 3) {
            FetchAndWait(words[1], words[2].toDouble());
        } else if (words[0] == "geturl-bad-instance") {
            NPP_t stranger{};
            const NPError result = g_browser->geturl(&stranger, words[1].constData(), "zeltodisplay");
            Log({QStringLiteral("geturl-bad-instance"), QString::fromUtf8(words[1]),
                 QString::number(result)});
        }
    }
    Show(QStringLiteral("document done"));
}

NPError New(NPMIMEType type, NPP instance, uint16_t mode, int16_t argc, char* argn[], char* argv[],
            NPSavedData* saved) {
    QStringList fields{QStringLiteral("new"), Text(type), QStringLiteral("mode=%1").arg(mode),
                       QStringLiteral("saved=%1").arg(saved ? 1 : 0)};
    for (int i = 0; i < argc; ++i) fields.append(Text(argn[i]) + QLatin1Char('=') + Text(argv[i]));
    Log(fields);
    g_instance = instance;
    g_recorder = new Recorder;
    return NPERR_NO_ERROR;
}

NPError Destroy(NPP, NPSavedData** save) {
    Log({QStringLiteral("destroy"), QStringLiteral("save=%1").arg(save ? 1 : 0)});
    if (g_recorder) {
        qApp->removeEventFilter(&g_recorder->hook);
        delete g_recorder->chat;
        delete g_recorder;
        g_recorder = nullptr;
    }
    return NPERR_NO_ERROR;
}

NPError SetWindow(NPP, NPWindow* window) {
    Log({QStringLiteral("setwindow"), QStringLiteral("%1x%2").arg(window->width).arg(window->height),
         QStringLiteral("at=%1,%2").arg(window->x).arg(window->y),
         window->window ? QStringLiteral("window") : QStringLiteral("(null)")});
    if (!g_recorder || !window->window) return NPERR_NO_ERROR;
    if (!g_recorder->chat) CreateChatWindow(static_cast<QWidget*>(window->window));
    g_recorder->chat->setGeometry(0, 0, static_cast<int>(window->width), static_cast<int>(window->height));
    return NPERR_NO_ERROR;
}

NPError NewStream(NPP, NPMIMEType type, NPStream* stream, NPBool seekable, uint16_t* stype) {
    Log({QStringLiteral("newstream"), Text(type), Text(stream->url),
         QStringLiteral("seekable=%1").arg(seekable), QStringLiteral("end=%1").arg(stream->end)});
    *stype = NP_ASFILEONLY;
    stream->pdata = qstrcmp(type, kChatMime) == 0 ? nullptr : stream;
    return NPERR_NO_ERROR;
}

void StreamAsFile(NPP, NPStream* stream, const char* fname) {
    const QString path = Text(fname);
    Log({QStringLiteral("asfile"), Text(stream->url), path, Hex(path)});
    Show(QStringLiteral("stream ") + Text(stream->url));
    if (!g_recorder) return;
    if (!stream->pdata) {
        QTimer::singleShot(0, [path] { RunDocument(path); });
    } else if (g_recorder->awaitedUrl == stream->url) {
        g_recorder->awaitedArrived = true;
        g_recorder->awaitedPath = path;
    }
}

NPError DestroyStream(NPP, NPStream* stream, NPError reason) {
    Log({QStringLiteral("destroystream"), Text(stream->url), QString::number(reason)});
    return NPERR_NO_ERROR;
}

}  // namespace

extern "C" NPError NP_GetEntryPoints(NPPluginFuncs* funcs) {
    Log({QStringLiteral("NP_GetEntryPoints"), QStringLiteral("size=%1").arg(funcs->size),
         QStringLiteral("version=%1").arg(funcs->version)});
    funcs->newp = New;
    funcs->destroy = Destroy;
    funcs->setwindow = SetWindow;
    funcs->newstream = NewStream;
    funcs->destroystream = DestroyStream;
    funcs->asfile = StreamAsFile;
    return NPERR_NO_ERROR;
}

extern "C" NPError NP_PluginInit(NPNetscapeFuncs* browser) {
    Log({QStringLiteral("NP_PluginInit"), QStringLiteral("size=%1").arg(browser->size),
         browser->geturl ? QStringLiteral("geturl") : QStringLiteral("(no geturl)")});
    g_browser = browser;
    return NPERR_NO_ERROR;
}

#ifndef RECORDING_WITHOUT_SHUTDOWN
extern "C" NPError NP_PluginShutdown() {
    Log({QStringLiteral("NP_PluginShutdown")});
    g_browser = nullptr;
    return NPERR_NO_ERROR;
}
#endif

#include "recording_plugin.moc"
