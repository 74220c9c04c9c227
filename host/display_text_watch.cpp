#include "host/display_text_watch.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextEdit>
#include <QVariant>
#include <algorithm>

namespace {

// The characters that toPlainText turns into others.
void MapToPlain(QString& text) {
    for (QChar& c : text) {
        switch (c.unicode()) {
            case QChar::ParagraphSeparator:
            case QChar::LineSeparator:
            case 0xfdd0:  // the start of a frame
            case 0xfdd1:  // the end of a frame
                c = u'\n';
                break;
            case QChar::Nbsp:
                c = u' ';
                break;
            default:
                break;
        }
    }
}

}  // namespace

QTextDocument* CDisplayTextWatch::DocumentOf(QWidget* display) {
    if (auto* edit = qobject_cast<QTextEdit*>(display)) return edit->document();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(display)) return plain->document();
    return nullptr;
}

CDisplayTextWatch::CDisplayTextWatch(QString needle) : m_needle(std::move(needle)) {}

CDisplayTextWatch::~CDisplayTextWatch() {
    QObject::disconnect(m_connection);
}

bool CDisplayTextWatch::Found(QWidget* display) {
    QTextDocument* document = DocumentOf(display);
    if (!document) {
        // not a text view: read its whole text, as nothing tells what changed
        Watch(nullptr);
        return display->property("plainText").toString().contains(m_needle);
    }
    if (document != m_document) Watch(document);
    // The plain text has one character less than the document: the last paragraph's end.
    const int length = std::max(document->characterCount() - 1, 0);
    if (m_checked > length) m_checked = 0;
    const int overlap = static_cast<int>(std::min<qsizetype>(m_needle.size() - 1, m_checked));
    const int from = m_checked - overlap;
    const qsizetype at = PlainTextFrom(*document, from).indexOf(m_needle);
    // Once found, the next look starts at the needle again, so that it sees it while it stays.
    m_checked = at < 0 ? length : from + static_cast<int>(at);
    return at >= 0;
}

// Each paragraph's end (whatever character marks it) reads as a line end.
QString CDisplayTextWatch::PlainTextFrom(const QTextDocument& document, int position) {
    QTextBlock block = document.findBlock(position);
    if (!block.isValid()) return QString();
    QString text = block.text().mid(position - block.position());
    for (block = block.next(); block.isValid(); block = block.next()) {
        text += QLatin1Char('\n');
        text += block.text();
    }
    MapToPlain(text);
    return text;
}

void CDisplayTextWatch::Watch(QTextDocument* document) {
    QObject::disconnect(m_connection);
    m_document = document;
    m_checked = 0;
    if (document)
        m_connection = QObject::connect(document, &QTextDocument::contentsChange,
                                        [this](int position, int, int) { OnContentsChange(position); });
}

void CDisplayTextWatch::OnContentsChange(int position) {
    m_checked = std::min(m_checked, std::max(position, 0));
}
