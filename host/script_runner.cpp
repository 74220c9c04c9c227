#include "host/script_runner.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QVariant>
#include <cstdio>

#include "host/dialog_driver.h"
#include "host/display_text_watch.h"
#include "host/host_window.h"
#include "host/key_input.h"
#include "host/plugin_host.h"

namespace {

using Kind = CScriptStep::Kind;

constexpr int kPollMs = 20;
constexpr double kResizeSeconds = 5;
constexpr int kActivationWaitMs = 2000;
constexpr int kTextExcerpt = 200;
constexpr uint kWmCommand = 0x0111;
constexpr char kWindowObjectName[] = "zeltoWnd";
constexpr char kClassProperty[] = "zeltoClass";
constexpr char kDisplayClass[] = "paige";

// Looks at direct children only; otherwise a widget that merely contains a chat window would match
// as well.
bool HasWindowObject(const QWidget* widget) {
    return widget->findChild<QObject*>(QLatin1String(kWindowObjectName), Qt::FindDirectChildrenOnly) !=
           nullptr;
}

}  // namespace

CScriptRunner::CScriptRunner(std::vector<CScriptStep> steps, CHostWindow& window, CPluginHost& host,
                             QObject* parent)
    : QObject(parent), m_steps(std::move(steps)), m_window(window), m_host(host), m_answerer(&window) {
    connect(&m_answerer, &CDialogAnswerer::failed, this, &CScriptRunner::Fail);
}

CScriptRunner::~CScriptRunner() = default;

// The first step waits (boundedly) for the window to become active, as it would be under a user's
// hands; a window system that never activates it still gets the script.
void CScriptRunner::Start() {
    m_startDeadline = QDeadlineTimer(kActivationWaitMs);
    WaitForActivation();
}

// Comes back every 20 ms until the window is active or 2000 ms have passed. It returns in between
// because the activation itself arrives through the event loop.
void CScriptRunner::WaitForActivation() {
    if (m_window.isActiveWindow() || m_startDeadline.hasExpired()) {
        ScheduleNext();
        return;
    }
    QTimer::singleShot(kPollMs, this, &CScriptRunner::WaitForActivation);
}

// Even with a delay of 0 the next step starts from the event loop and not inside this call, so
// events already posted get their turn and the stack does not grow with the script.
void CScriptRunner::ScheduleNext(int delayMs) {
    QTimer::singleShot(delayMs, this, &CScriptRunner::RunNext);
}

void CScriptRunner::RunNext() {
    // A step that was scheduled early may still have its timer pending when the run fails.
    if (m_done) return;
    if (m_next >= m_steps.size()) {
        Finish();
        return;
    }
    // The index moves on before the step runs: inside a dialog's modal loop RunNext is entered
    // again and must take the following step.
    Run(m_steps[m_next++]);
}

void CScriptRunner::Run(const CScriptStep& step) {
    switch (step.m_kind) {
        case Kind::Type:
        case Kind::Key:
            RunKeys(step);
            return;
        case Kind::Command:
            RunCommand(step);
            return;
        case Kind::Answer:
        case Kind::AnswerFile:
        case Kind::AnswerFields:
            m_answerer.Arm(step);
            ScheduleNext();
            return;
        case Kind::WaitText:
            RunWaitText(step);
            return;
        case Kind::WaitIdle:
            WaitFor(
                step, step.m_seconds, [this] { return m_host.IsIdle(); },
                [] { return QStringLiteral("downloads still in progress"); });
            return;
        case Kind::WaitDialog:
            WaitFor(
                step, step.m_seconds, [this, &step] { return FindDialog(step.m_text) != nullptr; },
                [this] { return QStringLiteral("open: %1").arg(DialogTitles()); });
            return;
        case Kind::WaitNoDialog:
            WaitFor(
                step, step.m_seconds, [this] { return OpenDialogs().isEmpty(); },
                [this] { return QStringLiteral("still open: %1").arg(DialogTitles()); });
            return;
        case Kind::WaitAnswered:
            WaitFor(
                step, step.m_seconds,
                [this] { return m_answerer.FirstUnused() == nullptr && OpenDialogs().isEmpty(); },
                [this] {
                    const CScriptStep* unused = m_answerer.FirstUnused();
                    return unused ? QStringLiteral("line %1 still waits for its dialog").arg(unused->m_line)
                                  : QStringLiteral("still open: %1").arg(DialogTitles());
                });
            return;
        case Kind::WaitLines:
            RunWaitLines(step);
            return;
        case Kind::TickLog:
            RunTickLog(step);
            return;
        case Kind::LogTime:
            RunLogTime(step);
            return;
        case Kind::SaveText:
            RunSaveText(step);
            return;
        case Kind::SaveGeometry:
            RunSaveGeometry(step);
            return;
        case Kind::Screenshot:
            RunScreenshot(step);
            return;
        case Kind::Resize:
            RunResize(step);
            return;
        case Kind::Click:
            RunClick(step, Qt::LeftButton);
            return;
        case Kind::RightClick:
            RunClick(step, Qt::RightButton);
            return;
        case Kind::ChooseMenu:
            RunChooseMenu(step);
            return;
        case Kind::Tab:
        case Kind::Choose:
        case Kind::SetField:
        case Kind::Press:
            RunDialogStep(step);
            return;
        case Kind::Pause:
            ScheduleNext(static_cast<int>(step.m_number));
            return;
        case Kind::Quit:
            Finish();
            return;
    }
}

void CScriptRunner::Fail(const CScriptStep& step, const QString& reason) {
    if (m_done) return;
    m_done = true;
    m_tickLog.Tick();
    std::fprintf(stderr, "zelto-host: script line %d: %s: %s\n", step.m_line, qPrintable(step.m_source),
                 qPrintable(reason));
    emit finished(1);
}

void CScriptRunner::Finish() {
    if (m_done) return;
    if (const CScriptStep* unused = m_answerer.FirstUnused()) {
        Fail(*unused, QStringLiteral("no dialog came for this answer"));
        return;
    }
    m_done = true;
    m_tickLog.Tick();
    emit finished(0);
}

void CScriptRunner::WaitFor(const CScriptStep& step, double seconds, std::function<bool()> condition,
                            std::function<QString()> reason, std::function<void()> then) {
    m_waitStep = &step;
    m_waitThen = std::move(then);
    m_waitDeadline = QDeadlineTimer(static_cast<qint64>(seconds * 1000));
    m_waitCondition = std::move(condition);
    m_waitReason = std::move(reason);
    Poll();
}

void CScriptRunner::Poll() {
    if (m_done || !m_waitStep) return;
    if (m_waitCondition()) {
        m_waitStep = nullptr;
        if (std::function<void()> then = std::move(m_waitThen))
            then();
        else
            ScheduleNext();
        return;
    }
    if (m_waitDeadline.hasExpired()) {
        const CScriptStep& step = *m_waitStep;
        m_waitStep = nullptr;
        Fail(step, QStringLiteral("timed out: %1").arg(m_waitReason()));
        return;
    }
    QTimer::singleShot(kPollMs, this, &CScriptRunner::Poll);
}

// The next step is scheduled first: a key may open a dialog whose modal loop only returns once
// later steps have answered it.
void CScriptRunner::RunKeys(const CScriptStep& step) {
    ScheduleNext();
    const QList<CKeyStroke> keys = step.m_keys;
    for (const CKeyStroke& key : keys) {
        QWidget* target = CKeyInput::Target();
        if (!target) {
            Fail(step, QStringLiteral("no window of the host has the keyboard"));
            return;
        }
        CKeyInput::Send(target, key);
    }
}

void CScriptRunner::RunCommand(const CScriptStep& step) {
    QWidget* chatWindow = FindChatWindow();
    QObject* target = chatWindow ? chatWindow->findChild<QObject*>(QLatin1String(kWindowObjectName),
                                                                   Qt::FindDirectChildrenOnly)
                                 : nullptr;
    if (!target) {
        Fail(step, QStringLiteral("no chat window in the plug-in's window"));
        return;
    }
    bool posted = false;
    // A direct call is needed to get the return value. The method is found by name and argument
    // types, so these must match its declaration. A false result means that no such method was
    // found, while posted is the method's own answer.
    const bool invoked = QMetaObject::invokeMethod(target, "postMessage", Qt::DirectConnection,
                                                   Q_RETURN_ARG(bool, posted), Q_ARG(uint, kWmCommand),
                                                   Q_ARG(qulonglong, step.m_number), Q_ARG(qlonglong, 0));
    if (!invoked || !posted) {
        Fail(step, QStringLiteral("the chat window did not take the message"));
        return;
    }
    ScheduleNext();
}

// Each look reads only what the display gained since the last one (see CDisplayTextWatch), so a
// long wait on a growing display costs time linear in what it shows.
void CScriptRunner::RunWaitText(const CScriptStep& step) {
    m_textWatch = std::make_unique<CDisplayTextWatch>(step.m_text);
    WaitFor(
        step, step.m_seconds,
        [this] {
            QWidget* display = FindDisplay();
            return display && m_textWatch->Found(display);
        },
        [this] {
            QWidget* display = FindDisplay();
            if (!display) return QStringLiteral("no chat display");
            return QStringLiteral("the display ends with \"%1\"")
                .arg(DisplayText(display).right(kTextExcerpt));
        });
}

void CScriptRunner::RunWaitLines(const CScriptStep& step) {
    WaitFor(
        step, step.m_seconds,
        [this, &step] {
            QWidget* display = FindDisplay();
            return display && static_cast<qulonglong>(DisplayLines(display)) >= step.m_number;
        },
        [this] {
            QWidget* display = FindDisplay();
            if (!display) return QStringLiteral("no chat display");
            return QStringLiteral("the display has %1 lines").arg(DisplayLines(display));
        });
}

// The log goes on until the host ends; its last line is written when the script ends.
void CScriptRunner::RunTickLog(const CScriptStep& step) {
    // the display is looked for again only when it is gone or hidden, not at every tick
    const bool started = m_tickLog.Start(step.m_text, static_cast<int>(step.m_number),
                                         [this, display = QPointer<QWidget>()]() mutable {
                                             if (!display || !display->isVisible()) display = FindDisplay();
                                             return display ? DisplayLines(display) : 0;
                                         });
    if (!started) {
        Fail(step, QStringLiteral("cannot write %1").arg(step.m_text));
        return;
    }
    ScheduleNext();
}

void CScriptRunner::RunLogTime(const CScriptStep& step) {
    QFile file(step.m_text);
    const QByteArray line =
        step.m_label.toUtf8() + ' ' + CTickLog::FormatSeconds(CTickLog::MonotonicSeconds()) + '\n';
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(line) != line.size()) {
        Fail(step, QStringLiteral("cannot write %1").arg(step.m_text));
        return;
    }
    ScheduleNext();
}

void CScriptRunner::RunSaveText(const CScriptStep& step) {
    // Looked up before the file is opened, so a missing display does not empty an existing file.
    QWidget* display = FindDisplay();
    if (!display) {
        Fail(step, QStringLiteral("no chat display"));
        return;
    }
    QFile file(step.m_text);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(DisplayText(display).toUtf8()) < 0) {
        Fail(step, QStringLiteral("cannot write %1").arg(step.m_text));
        return;
    }
    ScheduleNext();
}

// The host window as a user sees it: with the menus and dialogs that lie over it painted at their
// places, the picture grown to hold them.
static QImage GrabAsSeen(QWidget& window) {
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    QRect bounds(origin, window.size());
    QList<QWidget*> above;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == &window || !top->isVisible() || top->windowType() == Qt::ToolTip) continue;
        above.append(top);
        bounds = bounds.united(top->frameGeometry());
    }
    QImage image(bounds.size(), QImage::Format_RGB32);
    image.fill(Qt::darkGray);
    QPainter painter(&image);
    painter.drawPixmap(origin - bounds.topLeft(), window.grab());
    for (QWidget* top : above)
        painter.drawPixmap(top->mapToGlobal(QPoint(0, 0)) - bounds.topLeft(), top->grab());
    return image;
}

namespace {

QString RectText(const QRect& rect) {
    return QStringLiteral("%1 %2 %3 %4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

QRect OnScreen(const QWidget* widget) {
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

QString WindowText(const QWidget* window) {
    return RectText(window->geometry()) + QStringLiteral(" frame ") + RectText(window->frameGeometry());
}

}  // namespace

// One line a window, rectangles on the screen: the host window and each open dialog (inside and
// with the frame), the chat window and the display, the display with its scroll position.
void CScriptRunner::RunSaveGeometry(const CScriptStep& step) {
    QStringList lines;
    lines << QStringLiteral("host ") + WindowText(&m_window);
    if (QWidget* chat = FindChatWindow()) lines << QStringLiteral("chat ") + RectText(OnScreen(chat));
    if (QWidget* display = FindDisplay()) {
        QString line = QStringLiteral("display ") + RectText(OnScreen(display));
        if (auto* area = qobject_cast<QAbstractScrollArea*>(display)) {
            const QScrollBar* bar = area->verticalScrollBar();
            line += QStringLiteral(" scroll %1 %2").arg(bar->value()).arg(bar->maximum());
        }
        lines << line;
    }
    for (QWidget* dialog : OpenDialogs())
        lines << QStringLiteral("dialog %1 %2").arg(WindowText(dialog), dialog->windowTitle());
    QFile file(step.m_text);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0) {
        Fail(step, QStringLiteral("cannot write %1").arg(step.m_text));
        return;
    }
    ScheduleNext();
}

void CScriptRunner::RunScreenshot(const CScriptStep& step) {
    if (!GrabAsSeen(m_window).save(step.m_text, "PNG")) {
        Fail(step, QStringLiteral("cannot write %1").arg(step.m_text));
        return;
    }
    ScheduleNext();
}

// The module's menus mark each item's action with its command id.
static QAction* MenuItemWithId(QMenu* menu, qulonglong id) {
    for (QAction* action : menu->actions()) {
        if (QMenu* sub = action->menu()) {
            if (QAction* found = MenuItemWithId(sub, id)) return found;
            continue;
        }
        const QVariant value = action->property("zeltoMenuId");
        if (value.isValid() && value.toULongLong() == id) return action;
    }
    return nullptr;
}

// Waits for a popup menu, then triggers its item as a click would and closes the menu; the next
// step is scheduled first, as the item may open a modal dialog.
void CScriptRunner::RunChooseMenu(const CScriptStep& step) {
    WaitFor(
        step, step.m_seconds,
        [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
        [] { return QStringLiteral("no menu is open"); },
        [this, &step] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QAction* item = MenuItemWithId(menu, step.m_number);
            if (!item || !item->isEnabled()) {
                Fail(step, QStringLiteral("the menu has no enabled item %1").arg(step.m_number));
                return;
            }
            ScheduleNext();
            // the top menu closes first, as it does on a click, then the item acts
            QMenu* top = menu;
            while (auto* parent = qobject_cast<QMenu*>(top->parentWidget())) top = parent;
            top->close();
            item->trigger();
        });
}

// Done when the plug-in's window has the new size, so the module has had its set-window call.
void CScriptRunner::RunResize(const CScriptStep& step) {
    const QSize size(step.m_width, step.m_height);
    m_window.resize(size);
    // The window system may delay or change the size asked for, hence the wait of up to 5 seconds
    // and a message with the size reached.
    WaitFor(
        step, kResizeSeconds, [this, size] { return m_window.Container()->size() == size; },
        [this] {
            const QSize now = m_window.Container()->size();
            return QStringLiteral("the window is %1x%2").arg(now.width()).arg(now.height());
        });
}

// A press and a release of the left button on the widget under the point, through the application
// so that the click gives the focus as a user's click does. The next step is scheduled first: the
// click may open a modal dialog.
void CScriptRunner::RunClick(const CScriptStep& step, Qt::MouseButton button) {
    const QPoint point(step.m_width, step.m_height);
    if (!m_window.rect().contains(point)) {
        Fail(step, QStringLiteral("the point is outside the host window"));
        return;
    }
    ScheduleNext();
    QWidget* found = m_window.childAt(point);
    QPointer<QWidget> target = found ? found : &m_window;
    // Qt gives the focus on a click only for the window system's own events: do it here.
    for (QWidget* widget = target; widget; widget = widget->parentWidget()) {
        if (widget->isEnabled() && (widget->focusPolicy() & Qt::ClickFocus)) {
            widget->setFocus(Qt::MouseFocusReason);
            break;
        }
        if (widget->isWindow()) break;
    }
    const QPoint local = target->mapFrom(&m_window, point);
    const QPoint global = target->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    if (!target) return;
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// The chat window is the module's window that is a direct child of the plug-in's window.
QWidget* CScriptRunner::FindChatWindow() const {
    QWidget* found = nullptr;
    for (QWidget* child : m_window.Container()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!HasWindowObject(child)) continue;
        // A visible window wins; the first hidden one is kept as a fallback.
        if (child->isVisible()) return child;
        if (!found) found = child;
    }
    return found;
}

// The dialogs are the visible top-level windows other than the host's own window.
// The open dialog acts as the user would; the next step is scheduled first, as a button may open a
// modal dialog whose loop only returns once later steps have answered it.
void CScriptRunner::RunDialogStep(const CScriptStep& step) {
    QWidget* dialog = TopDialog();
    if (!dialog) {
        Fail(step, QStringLiteral("no dialog is open"));
        return;
    }
    ScheduleNext();
    QString reason;
    bool done = false;
    switch (step.m_kind) {
        case Kind::Tab:
            done = CDialogDriver::SelectTab(dialog, step.m_text, &reason);
            break;
        case Kind::Choose:
            done = CDialogDriver::ChooseEntry(dialog, static_cast<int>(step.m_number), step.m_text, &reason);
            break;
        case Kind::SetField:
            done = CDialogDriver::SetField(dialog, static_cast<int>(step.m_number), step.m_text, &reason);
            break;
        default:
            done = CDialogDriver::PressButton(dialog, step.m_text, &reason);
            break;
    }
    if (!done) Fail(step, reason);
}

// The active modal dialog, else the dialog opened last.
QWidget* CScriptRunner::TopDialog() const {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != &m_window && modal->isVisible()) return modal;
    const QList<QWidget*> dialogs = OpenDialogs();
    return dialogs.isEmpty() ? nullptr : dialogs.last();
}

QList<QWidget*> CScriptRunner::OpenDialogs() const {
    QList<QWidget*> dialogs;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == &m_window || !window->isVisible()) continue;
        if (qobject_cast<QDialog*>(window) || window->windowType() == Qt::Dialog) dialogs << window;
    }
    return dialogs;
}

QWidget* CScriptRunner::FindDialog(const QString& title) const {
    for (QWidget* dialog : OpenDialogs()) {
        if (dialog->windowTitle().compare(title, Qt::CaseInsensitive) == 0) return dialog;
    }
    return nullptr;
}

QString CScriptRunner::DialogTitles() const {
    QStringList titles;
    for (QWidget* dialog : OpenDialogs())
        titles << QLatin1Char('"') + dialog->windowTitle() + QLatin1Char('"');
    return titles.isEmpty() ? QStringLiteral("no dialog") : titles.join(QStringLiteral(", "));
}

QWidget* CScriptRunner::FindDisplay() const {
    QWidget* found = nullptr;
    // The search covers the whole application, so a display outside the host window is found too,
    // but a visible one inside it is preferred.
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->property(kClassProperty).toString() != QLatin1String(kDisplayClass)) continue;
        if (m_window.isAncestorOf(widget) && widget->isVisible()) return widget;
        if (!found) found = widget;
    }
    return found;
}

int CScriptRunner::DisplayLines(QWidget* display) {
    if (const QTextDocument* document = CDisplayTextWatch::DocumentOf(display)) return document->blockCount();
    return static_cast<int>(DisplayText(display).count(QLatin1Char('\n'))) + 1;
}

QString CScriptRunner::DisplayText(QWidget* display) {
    const QVariant text = display->property("plainText");
    // A valid but empty text is returned as it is; only a missing property leads to the casts
    // below. A widget of another kind gives an empty text, so a wait on it runs to its deadline.
    if (text.isValid()) return text.toString();
    if (auto* edit = qobject_cast<QTextEdit*>(display)) return edit->toPlainText();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(display)) return plain->toPlainText();
    return QString();
}
