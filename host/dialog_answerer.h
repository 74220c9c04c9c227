#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <deque>

#include "host/script_step.h"

/// Answers the dialogs and message boxes that appear while a script runs, with the answers the
/// script armed beforehand, in order. It watches from the event loop, so it also answers a dialog
/// whose own modal loop is running.
class CDialogAnswerer : public QObject {
    Q_OBJECT

public:
    explicit CDialogAnswerer(QWidget* hostWindow, QObject* parent = nullptr);

    /// Arms the answer of an answer, answer-file or answer-fields step for the next dialog.
    void Arm(const CScriptStep& step);

    /// The first armed answer not used yet, or nothing.
    const CScriptStep* FirstUnused() const;

signals:
    /// A dialog came but the answer did not fit it.
    void failed(const CScriptStep& step, const QString& reason);

private:
    struct Armed {
        CScriptStep step;
        QList<QPointer<QWidget>> existing;  // windows already shown when it was armed
    };

    void SchedulePoll();
    void Poll();
    QWidget* FindDialog(const Armed& armed);
    bool WasAnswered(QWidget* widget);
    bool Apply(const CScriptStep& step, QWidget* dialog, QString* reason);
    static bool ClickButton(QWidget* dialog, const QString& text, QString* reason);
    static bool ChooseFile(QWidget* dialog, const QString& path, QString* reason);
    static bool FillFields(QWidget* dialog, const QStringList& values, QString* reason);
    static bool PressDefault(QWidget* dialog, QString* reason);
    static QList<QWidget*> TextFields(QWidget* dialog);

    QWidget* m_hostWindow;
    std::deque<Armed> m_armed;
    QList<QPointer<QWidget>> m_answered;  // answered dialogs, until they are hidden
    bool m_polling = false;
};
