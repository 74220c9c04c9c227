#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QTextDocument>

class QWidget;

/// Looks for a text in the chat display as a wait does, again and again, at a cost that follows
/// what was added since the last look rather than the whole display: each look reads only the text
/// from where the last one ended (less the text's length minus one, so that a text cut by a look is
/// still found). The display's text reads as the document's plain text does: paragraphs and line
/// breaks as "\n", a no-break space as a space. Any change before where the last look ended (the
/// display cleared, shortened or edited there) makes the next look read again from that place.
class CDisplayTextWatch {
public:
    explicit CDisplayTextWatch(QString needle);
    ~CDisplayTextWatch();
    CDisplayTextWatch(const CDisplayTextWatch&) = delete;
    CDisplayTextWatch& operator=(const CDisplayTextWatch&) = delete;

    /// True when the display's text holds the needle.
    bool Found(QWidget* display);

    /// The document of a text view, else NULL.
    static QTextDocument* DocumentOf(QWidget* display);

    /// The document's plain text from a position to its end, as QTextDocument::toPlainText gives
    /// that part of it.
    static QString PlainTextFrom(const QTextDocument& document, int position);

private:
    void Watch(QTextDocument* document);
    void OnContentsChange(int position);

    QString m_needle;
    QPointer<QTextDocument> m_document;
    QMetaObject::Connection m_connection;
    /// The plain text before this position has been searched.
    int m_checked = 0;
};
