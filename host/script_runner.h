#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

#include "host/dialog_answerer.h"
#include "host/script_step.h"
#include "host/tick_log.h"

class CDisplayTextWatch;
class CHostWindow;
class CPluginHost;
class QWidget;

/// Runs a test-driver script from the event loop, one step at a time: every step starts from a
/// fresh single-shot timer and waiting steps poll, so nothing blocks and the script goes on inside
/// the module's modal loops.
class CScriptRunner : public QObject {
    Q_OBJECT

public:
    CScriptRunner(std::vector<CScriptStep> steps, CHostWindow& window, CPluginHost& host,
                  QObject* parent = nullptr);
    ~CScriptRunner() override;

    /// Starts with the first step once the event loop runs.
    void Start();

signals:
    /// The script ended: 0 when every step passed, 1 when one failed.
    void finished(int status);

private:
    void WaitForActivation();
    void ScheduleNext(int delayMs = 0);
    void RunNext();
    void Run(const CScriptStep& step);
    void Fail(const CScriptStep& step, const QString& reason);
    void Finish();
    /// Waits until the condition holds, then runs `then` (by default the next step); fails the
    /// step with the reason when the time is up.
    void WaitFor(const CScriptStep& step, double seconds, std::function<bool()> condition,
                 std::function<QString()> reason, std::function<void()> then = nullptr);
    void Poll();

    void RunKeys(const CScriptStep& step);
    void RunCommand(const CScriptStep& step);
    void RunWaitText(const CScriptStep& step);
    void RunWaitLines(const CScriptStep& step);
    void RunTickLog(const CScriptStep& step);
    void RunLogTime(const CScriptStep& step);
    void RunSaveText(const CScriptStep& step);
    void RunSaveGeometry(const CScriptStep& step);
    void RunScreenshot(const CScriptStep& step);
    void RunResize(const CScriptStep& step);
    void RunClick(const CScriptStep& step, Qt::MouseButton button);
    void RunChooseMenu(const CScriptStep& step);
    void RunDialogStep(const CScriptStep& step);
    QWidget* TopDialog() const;
    QWidget* FindChatWindow() const;
    QWidget* FindDisplay() const;
    QList<QWidget*> OpenDialogs() const;
    QWidget* FindDialog(const QString& title) const;
    QString DialogTitles() const;
    static QString DisplayText(QWidget* display);
    /// The display's lines: its paragraphs, counted without reading its text.
    static int DisplayLines(QWidget* display);

    std::vector<CScriptStep> m_steps;
    size_t m_next = 0;
    bool m_done = false;
    CHostWindow& m_window;
    CPluginHost& m_host;
    CDialogAnswerer m_answerer;

    QDeadlineTimer m_startDeadline;

    // The step that is waiting, if any.
    const CScriptStep* m_waitStep = nullptr;
    QDeadlineTimer m_waitDeadline;
    std::function<bool()> m_waitCondition;
    std::function<void()> m_waitThen;
    std::function<QString()> m_waitReason;
    /// What the waiting wait-text has read of the display.
    std::unique_ptr<CDisplayTextWatch> m_textWatch;
    CTickLog m_tickLog;
};
