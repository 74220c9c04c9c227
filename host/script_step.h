#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "host/key_stroke.h"

/// One step of a test-driver script, as read from its line.
struct CScriptStep {
    enum class Kind {
        Type,          ///< type the text into the focused widget
        Key,           ///< press the keys
        Command,       ///< post WM_COMMAND with the id to the chat window
        Answer,        ///< arm: click the button of the next dialog
        AnswerFile,    ///< arm: choose the path in the next file dialog
        AnswerFields,  ///< arm: fill the next dialog's text fields, then its default button
        WaitText,      ///< wait until the chat display shows the text
        WaitIdle,      ///< wait until no download is in progress
        WaitDialog,    ///< wait until a dialog with the title is open
        WaitNoDialog,  ///< wait until no dialog is open
        WaitAnswered,  ///< wait until every armed answer has been used and its dialog has closed
        WaitLines,     ///< wait until the chat display has at least a number of lines
        TickLog,       ///< log the time and the display's line count at every tick of a host timer
        LogTime,       ///< append a label and the monotonic time to a file
        SaveGeometry,  ///< write where the windows are (and the display's scroll position) to a file
        SaveText,      ///< write the chat display's text to a file
        Screenshot,    ///< write a picture of the host window
        Resize,        ///< resize the host window
        Click,         ///< click the left mouse button at a point of the host window
        RightClick,    ///< press and release the right mouse button at a point of the host window
        ChooseMenu,    ///< choose the item with the command id in the popup menu that is open
        Tab,           ///< select a tab of the open dialog
        Choose,        ///< pick an entry of a combo box of the open dialog
        SetField,      ///< type a new text into a text field of the open dialog
        Press,         ///< click a button of the open dialog
        Pause,         ///< run the event loop for a while
        Quit,          ///< end the script
    };

    Kind m_kind = Kind::Quit;
    int m_line = 0;            ///< line number in the script, from 1
    QString m_source;          ///< the line as written, for messages
    QString m_text;            ///< text, title, button, path or file argument
    QString m_label;           ///< log-time label
    QStringList m_fields;      ///< answer-fields values
    QList<CKeyStroke> m_keys;  ///< type and key
    qulonglong m_number = 0;   ///< command id, pause or tick milliseconds, line count
    double m_seconds = 0;      ///< wait bound
    int m_width = 0;           ///< resize width, click x
    int m_height = 0;          ///< resize height, click y
};
