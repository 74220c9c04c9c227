#include "host/key_input.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace {

// Names are in lower case because StrokeForName lowers its input before comparing. The text is
// Latin-1, and empty for keys that type nothing.
struct NamedKey {
    const char* name;
    int key;
    const char* text;
};

// "Enter" is the main keyboard's Enter key, which Qt calls Return.
const NamedKey kNamedKeys[] = {
    {"enter", Qt::Key_Return, "\r"},
    {"return", Qt::Key_Return, "\r"},
    {"tab", Qt::Key_Tab, "\t"},
    {"backtab", Qt::Key_Backtab, ""},
    {"escape", Qt::Key_Escape, "\x1b"},
    {"esc", Qt::Key_Escape, "\x1b"},
    {"backspace", Qt::Key_Backspace, "\b"},
    {"delete", Qt::Key_Delete, "\x7f"},
    {"del", Qt::Key_Delete, "\x7f"},
    {"insert", Qt::Key_Insert, ""},
    {"space", Qt::Key_Space, " "},
    {"up", Qt::Key_Up, ""},
    {"down", Qt::Key_Down, ""},
    {"left", Qt::Key_Left, ""},
    {"right", Qt::Key_Right, ""},
    {"home", Qt::Key_Home, ""},
    {"end", Qt::Key_End, ""},
    {"pageup", Qt::Key_PageUp, ""},
    {"pagedown", Qt::Key_PageDown, ""},
};

struct NamedModifier {
    const char* name;
    Qt::KeyboardModifier modifier;
};

const NamedModifier kModifiers[] = {
    {"ctrl", Qt::ControlModifier}, {"control", Qt::ControlModifier}, {"alt", Qt::AltModifier},
    {"shift", Qt::ShiftModifier},  {"meta", Qt::MetaModifier},
};

constexpr int kFunctionKeyCount = 24;
constexpr char16_t kLastAscii = 0x7f;

// "g" gives Key_G with the text "g"; "G" gives the same key with Shift and the text "G".
std::optional<CKeyStroke> StrokeForCharacter(QChar c) {
    if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
        return CKeyStroke{Qt::Key_Return, {}, QStringLiteral("\r")};
    if (c == QLatin1Char('\t')) return CKeyStroke{Qt::Key_Tab, {}, QStringLiteral("\t")};
    if (!c.isPrint()) return std::nullopt;
    CKeyStroke stroke;
    // Qt's codes for printable keys are the upper-case character's code.
    stroke.m_key = c.unicode() <= kLastAscii ? c.toUpper().unicode() : c.unicode();
    if (c.isUpper()) stroke.m_modifiers = Qt::ShiftModifier;
    stroke.m_text = c;
    return stroke;
}

std::optional<CKeyStroke> StrokeForName(const QString& name) {
    const QString lower = name.toLower();
    for (const NamedKey& named : kNamedKeys) {
        if (lower == QLatin1String(named.name))
            return CKeyStroke{named.key, {}, QString::fromLatin1(named.text)};
    }
    if (lower.size() >= 2 && lower.startsWith(QLatin1Char('f'))) {
        bool number = false;
        // Qt's function key codes are consecutive: "F5" gives Key_F1 + 5 - 1, which is Key_F5.
        // "F0" and "F25" fall through and name nothing.
        const int index = lower.mid(1).toInt(&number);
        if (number && index >= 1 && index <= kFunctionKeyCount)
            return CKeyStroke{Qt::Key_F1 + index - 1, {}, {}};
    }
    // Uses the name as written, not the lower-case copy, so "G" keeps its Shift. A lone "f"
    // arrives here too, as the test above wants two characters.
    if (name.size() == 1) return StrokeForCharacter(name.at(0));
    return std::nullopt;
}

}  // namespace

std::optional<CKeyStroke> CKeyInput::Parse(const QString& name) {
    QStringList parts = name.split(QLatin1Char('+'));
    // "Ctrl++" names the plus key: the empty parts at the end are the key itself.
    if (name.endsWith(QStringLiteral("++"))) {
        parts.removeLast();
        parts.last() = QStringLiteral("+");
    }
    Qt::KeyboardModifiers modifiers;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        bool known = false;
        for (const NamedModifier& named : kModifiers) {
            if (parts[i].compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0) {
                modifiers |= named.modifier;
                known = true;
            }
        }
        if (!known) return std::nullopt;
    }
    std::optional<CKeyStroke> stroke = StrokeForName(parts.last());
    if (!stroke) return std::nullopt;
    // In a combination a letter names the key, whatever its case ("Alt+G" is Alt+g).
    if (parts.size() > 1) stroke->m_modifiers &= ~Qt::KeyboardModifiers(Qt::ShiftModifier);
    stroke->m_modifiers |= modifiers;
    // Qt reports Shift+Tab as its own key.
    if (stroke->m_key == Qt::Key_Tab && (modifiers & Qt::ShiftModifier)) stroke->m_key = Qt::Key_Backtab;
    // With Ctrl or Meta held a key types nothing. With Alt it carries its character as a real
    // keyboard's key does (lower case without Shift): it is the window system's part to make that
    // a system character that no control types.
    if (modifiers & (Qt::ControlModifier | Qt::MetaModifier))
        stroke->m_text.clear();
    else if (modifiers & Qt::AltModifier)
        stroke->m_text = modifiers & Qt::ShiftModifier ? stroke->m_text.toUpper() : stroke->m_text.toLower();
    return stroke;
}

QList<CKeyStroke> CKeyInput::FromText(const QString& text) {
    QList<CKeyStroke> strokes;
    for (const QChar c : text) {
        // Characters without a stroke are left out, so the list can be shorter than the text. A
        // carriage return followed by a line feed gives two Returns.
        if (std::optional<CKeyStroke> stroke = StrokeForCharacter(c)) strokes.append(*stroke);
    }
    return strokes;
}

// Keys go where a user's would: to the focus widget of the active window, or to that window.
QWidget* CKeyInput::Target() {
    if (QWidget* focus = QApplication::focusWidget()) return focus;
    QWidget* window = QApplication::activeWindow();
    if (!window) return nullptr;
    QWidget* focus = window->focusWidget();
    return focus ? focus : window;
}

bool CKeyInput::Send(QWidget* target, const CKeyStroke& stroke) {
    // Handling a key may delete the target, as when Escape closes a dialog; the QPointer notices
    // and the release is then not sent.
    QPointer<QWidget> receiver(target);
    QKeyEvent press(QEvent::KeyPress, stroke.m_key, stroke.m_modifiers, stroke.m_text);
    // sendEvent returns once the press was handled, so a modal loop that the press opens ends
    // before the release goes out.
    QCoreApplication::sendEvent(receiver, &press);
    if (!receiver) return false;
    QKeyEvent release(QEvent::KeyRelease, stroke.m_key, stroke.m_modifiers, stroke.m_text);
    QCoreApplication::sendEvent(receiver, &release);
    return !receiver.isNull();
}
