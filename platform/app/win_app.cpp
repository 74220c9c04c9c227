/*
 * Keeps the current application object, runs its start and end hooks once, and stores its settings
 * in an INI file. A settings call resolves the names, builds the file path, opens a QSettings on
 * it and looks up an escaped section/entry key. QSettings calls back into ReadProfileFile and
 * WriteProfileFile, which must stay exact counterparts: what one escapes or quotes, the other has
 * to match or decode. The newest application object is held in a global that the free functions
 * consult, and AfxModuleInit has to run before AfxModuleTerm has any effect.
 */
#include "platform/app/win_app.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>
#include <charconv>

#include "platform/app/file_system.h"
#include "platform/app/string_table.h"

// The INI file is read and written by QSettings with a format of our own, so that section and
// value names keep their blanks and values keep their exact bytes:
//
//   [Priv Msg MRU]
//   MRU000=Alice,Bob
//   Always visible=No
//   Value With Blank="Yes "
//
// Names: written as they are; "%", "/", "\", "=", "[", "]", control characters, a leading ";" or
// "#" and leading or trailing blanks are written as %XX. Values: written as they are, unless they
// start or end with a blank or tab, start with a double quote or hold control characters: then
// they are quoted, with \\ \" \n \r \t and \xHH escapes. Lines starting with ";" or "#" are
// comments. The first of two equal names counts. Text is bytes (8-bit, carried as Latin-1).

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr const char* kProfileSuffix = ".ini";
constexpr unsigned char kDelete = 0x7F;
constexpr int kHexBase = 16;

/// The module instance handle: the address of a byte of this module, unique and stable.
char g_instanceMarker;
// The most recently constructed application object that is still current; each object remembers
// the one it replaced.
CWinApp* g_currentApp = nullptr;

// The state only moves forward: after Ended, neither hook runs again.
enum class ModuleState { NotStarted, Started, Ended };
ModuleState g_moduleState = ModuleState::NotStarted;
BOOL g_initResult = FALSE;

// Latin-1 maps each of the 256 byte values to one character, so any bytes survive the trip through
// QString and back with ToBytes. A two-byte UTF-8 letter simply travels as two characters.
QString FromBytes(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string ToBytes(const QString& text) {
    return text.toLatin1().toStdString();
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
// The parameter is unsigned on purpose: as a negative signed char, a byte of 0x80 or above would
// pass the test for less than 0x20 and be escaped.
bool IsControl(unsigned char c) {
    return c < 0x20 || c == kDelete;
}

// Escapes what the file syntax or the key would misread: "/" separates section from entry, "="
// ends a name, brackets delimit a section, and "%" starts an escape. ";" and "#" matter only in
// first place, where the reader takes the line for a comment, and blanks only at the ends, where
// it trims them.
bool NameCharNeedsEscape(const std::string& name, std::size_t i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (IsControl(c)) return true;
    switch (c) {
        case '%':
        case '/':
        case '\\':
        case '=':
        case '[':
        case ']':
            return true;
        case ';':
        case '#':
            return i == 0;
        case ' ':
        case '\t':
            return i == 0 || i + 1 == name.size();
        default:
            return false;
    }
}

/// A section or value name as it appears in the file (and in the QSettings key).
std::string EscapeName(const std::string& name) {
    // For example "a=b" becomes "a%3Db", as "=" is 61, that is 3 * 16 + 13. Names are never
    // decoded again: the reader keeps them escaped and lookups escape the wanted name the same
    // way, so changing this scheme would orphan entries in existing files.
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (!NameCharNeedsEscape(name, i)) {
            out += name[i];
            continue;
        }
        unsigned char c = static_cast<unsigned char>(name[i]);
        out += '%';
        out += kHexDigits[c / kHexBase];
        out += kHexDigits[c % kHexBase];
    }
    return out;
}

// An empty value needs no quotes, since "name=" reads back as empty. A backslash alone does not
// call for them either: escapes are decoded only inside quotes, so C:\new is written and read back
// unchanged.
bool ValueNeedsQuotes(const std::string& value) {
    if (value.empty()) return false;
    if (IsBlank(value.front()) || IsBlank(value.back()) || value.front() == '"') return true;
    return std::any_of(value.begin(), value.end(),
                       [](char c) { return IsControl(static_cast<unsigned char>(c)); });
}

std::string QuoteValue(const std::string& value) {
    std::string out = "\"";
    for (char ch : value) {
        unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (IsControl(c)) {
                    // Always two digits, so a following character such as "A" cannot be taken for
                    // part of the number.
                    out += "\\x";
                    out += kHexDigits[c / kHexBase];
                    out += kHexDigits[c % kHexBase];
                } else {
                    out += ch;
                }
        }
    }
    return out + "\"";
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// The text of a quoted value; text starts after the opening quote.
std::string UnquoteValue(const std::string& text) {
    std::string out;
    // Stops at the first unescaped quote and drops whatever follows it; a missing closing quote
    // just means the text runs to the end. A backslash in last place is kept as it is.
    for (std::size_t i = 0; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        char escaped = text[++i];
        switch (escaped) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'x':
                // Both digits must be present and valid: \x07 gives 0 * 16 + 7 = 7, while an
                // incomplete escape yields a plain "x" and the characters after it are read
                // normally.
                if (i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
                    out += static_cast<char>(HexValue(text[i + 1]) * kHexBase + HexValue(text[i + 2]));
                    i += 2;
                } else {
                    out += escaped;
                }
                break;
            default:
                out += escaped;
        }
    }
    return out;
}

std::string Trimmed(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

std::string ParseValue(const std::string& rawValue) {
    std::string value = Trimmed(rawValue);
    if (!value.empty() && value.front() == '"') return UnquoteValue(value.substr(1));
    return value;
}

bool ReadProfileFile(QIODevice& device, QSettings::SettingsMap& map) {
    const QByteArray content = device.readAll();
    std::string section;
    for (const QByteArray& rawLine : content.split('\n')) {
        std::string line = Trimmed(rawLine.toStdString());
        // Files with CRLF line ends leave a "\r" after the split; the second trim removes blanks
        // that stood before it.
        if (!line.empty() && line.back() == '\r') line = Trimmed(line.substr(0, line.size() - 1));
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            // For "[Priv Msg MRU]" the bracket is at 13, so 12 characters are taken from position
            // 1. Without a closing bracket the rest of the line is the name.
            std::size_t close = line.rfind(']');
            section =
                line.substr(1, close == std::string::npos || close == 0 ? std::string::npos : close - 1);
            continue;
        }
        // Splits at the first "=", so a value may contain more of them; a line without one is
        // ignored.
        std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string name = Trimmed(line.substr(0, equals));
        QString key = FromBytes(section.empty() ? name : section + "/" + name);
        // Inserting only absent keys is what makes the first of two equal names win.
        if (!map.contains(key)) map.insert(key, FromBytes(ParseValue(line.substr(equals + 1))));
    }
    return true;
}

bool WriteProfileFile(QIODevice& device, const QSettings::SettingsMap& map) {
    std::string out;
    std::string section;
    bool firstSection = true;
    // The map is sorted by key, so all entries of a named section are neighbours and its header is
    // written once. An entry without a section that sorts after a named one goes under "[]", which
    // reads back as no section.
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        std::string key = ToBytes(it.key());
        std::size_t slash = key.find('/');
        std::string keySection = slash == std::string::npos ? std::string() : key.substr(0, slash);
        std::string name = slash == std::string::npos ? key : key.substr(slash + 1);
        if (keySection != section || (firstSection && !keySection.empty())) {
            if (!firstSection || !out.empty()) out += "\n";
            out += "[" + keySection + "]\n";
            section = keySection;
            firstSection = false;
        }
        std::string value = ToBytes(it.value().toString());
        out += name + "=" + (ValueNeedsQuotes(value) ? QuoteValue(value) : value) + "\n";
    }
    return device.write(out.data(), static_cast<qint64>(out.size())) == static_cast<qint64>(out.size());
}

QSettings::Format ProfileFormat() {
    // Registered once on first use and then reused, because QSettings has a limited number of
    // custom format slots. Names are case-sensitive: "Sound" and "sound" are different entries.
    static const QSettings::Format format =
        QSettings::registerFormat("ini", ReadProfileFile, WriteProfileFile, Qt::CaseSensitive);
    return format;
}

/// The settings key of section/entry.
QString ProfileKey(const char* section, const char* entry) {
    return FromBytes(EscapeName(section) + "/" + EscapeName(entry));
}

bool IsSectionName(const char* section) {
    return section && section[0];
}

/// A whole decimal number (optional sign, digits, in range), else nothing.
bool ParseWholeNumber(const std::string& text, int& number) {
    std::string trimmed = Trimmed(text);
    const char* first = trimmed.c_str();
    const char* last = first + trimmed.size();
    // from_chars accepts "-" but not "+", so a plus sign is skipped by hand.
    if (first != last && *first == '+') ++first;
    auto [end, error] = std::from_chars(first, last, number);
    // The end check refuses "12px", although number has already become 12 by then, so callers must
    // test the result before using it. Empty text and values outside the int range are refused
    // too.
    return error == std::errc() && end == last && first != last;
}

}  // namespace

CWinApp::CWinApp(const char* appName) : m_previousApp(g_currentApp) {
    if (appName) {
        m_appName = appName;
        m_nameGiven = true;
        // The pointer refers to the member's own buffer, so it must be set again whenever
        // m_appName is assigned.
        m_pszAppName = m_appName.c_str();
    }
    m_hInstance = AfxGetInstanceHandle();
    g_currentApp = this;
}

CWinApp::~CWinApp() {
    // Only the current object hands the role back; destroying an older one leaves the newer one in
    // place.
    if (g_currentApp == this) g_currentApp = m_previousApp;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::ExitInstance() {
    return 0;
}

// Runs on demand rather than in the constructor, since the string table or the Qt application
// object may not be ready when a static application object is built. Names already set are kept,
// so repeated calls are cheap.
void CWinApp::ResolveNames() {
    if (!m_pszAppName) {
        m_appName = LoadStringText(AFX_IDS_APP_TITLE);
        // like the framework's fallback to the program's name when the module has no title
        if (m_appName.empty()) m_appName = QCoreApplication::applicationName().toStdString();
        if (m_appName.empty()) m_appName = "zelto";
        m_pszAppName = m_appName.c_str();
    }
    if (!m_pszProfileName) {
        m_profileName = m_pszAppName;
        m_pszProfileName = m_profileName.c_str();
    }
}

const char* CWinApp::GetAppName() {
    ResolveNames();
    return m_pszAppName;
}

void CWinApp::SetRegistryKey(const char* key) {
    if (!key) return;
    // Must come first: the profile name below is copied from m_pszAppName, which may still be
    // null. Any profile name set earlier is replaced by the application name.
    ResolveNames();
    m_registryKey = key;
    m_pszRegistryKey = m_registryKey.c_str();
    m_profileName = m_pszAppName;
    m_pszProfileName = m_profileName.c_str();
}

std::string CWinApp::GetProfilePath() {
    ResolveNames();
    QString directory = QString::fromStdString(GetConfigHome());
    if (m_pszRegistryKey && m_pszRegistryKey[0]) {
        QString keyPath = FromBytes(m_pszRegistryKey);
        // Backslashes in the key become subdirectories: with the key "Foo\Bar" and the profile
        // name "zelto", the file is Foo/Bar/zelto.ini under the configuration directory.
        keyPath.replace('\\', '/');
        directory += "/" + keyPath;
    }
    return QDir::cleanPath(directory + "/" + FromBytes(m_pszProfileName) + kProfileSuffix).toStdString();
}

std::string CWinApp::GetProfileString(const char* section, const char* entry, const char* defaultValue) {
    std::string fallback = defaultValue ? defaultValue : "";
    if (!IsSectionName(section) || !entry) return fallback;
    QSettings settings(QString::fromStdString(GetProfilePath()), ProfileFormat());
    QVariant value = settings.value(ProfileKey(section, entry));
    // The default stands in only for a missing entry; one stored as empty returns an empty text.
    return value.isValid() ? ToBytes(value.toString()) : fallback;
}

int CWinApp::GetProfileInt(const char* section, const char* entry, int defaultValue) {
    if (!IsSectionName(section) || !entry) return defaultValue;
    QSettings settings(QString::fromStdString(GetProfilePath()), ProfileFormat());
    QVariant value = settings.value(ProfileKey(section, entry));
    int number = 0;
    if (!value.isValid() || !ParseWholeNumber(ToBytes(value.toString()), number)) return defaultValue;
    return number;
}

BOOL CWinApp::WriteProfileString(const char* section, const char* entry, const char* value) {
    if (!IsSectionName(section)) return FALSE;
    QString path = QString::fromStdString(GetProfilePath());
    // The key's subdirectories may not exist on the first write, and the file cannot be created
    // without them.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings settings(path, ProfileFormat());
    // A null entry removes the whole section, a null value just that entry.
    if (!entry)
        settings.remove(FromBytes(EscapeName(section)));
    else if (!value)
        settings.remove(ProfileKey(section, entry));
    else
        settings.setValue(ProfileKey(section, entry), FromBytes(value));
    // Forces the write now, so that the status below also reports a failure to reach the file.
    settings.sync();
    return settings.status() == QSettings::NoError ? TRUE : FALSE;
}

BOOL CWinApp::WriteProfileInt(const char* section, const char* entry, int value) {
    // Passing a null entry on would make WriteProfileString delete the whole section.
    if (!entry) return FALSE;
    return WriteProfileString(section, entry, std::to_string(value).c_str());
}

CWinApp* AfxGetApp() {
    return g_currentApp;
}

const char* AfxGetAppName() {
    return g_currentApp ? g_currentApp->GetAppName() : "";
}

HINSTANCE AfxGetInstanceHandle() {
    return reinterpret_cast<HINSTANCE>(&g_instanceMarker);
}

HINSTANCE AfxGetResourceHandle() {
    return AfxGetInstanceHandle();
}

BOOL AfxModuleInit() {
    if (g_moduleState == ModuleState::NotStarted && g_currentApp) {
        // Set before the call, so that an InitInstance which leads back here is not run a second
        // time; such a nested call gets the initial FALSE. With no application object the state
        // stays NotStarted and a later call can still start it.
        g_moduleState = ModuleState::Started;
        g_initResult = g_currentApp->InitInstance();
    }
    return g_initResult;
}

int AfxModuleTerm() {
    // ExitInstance runs at most once, and also when InitInstance returned FALSE, because only the
    // state is checked and not the result.
    if (g_moduleState != ModuleState::Started || !g_currentApp) return 0;
    g_moduleState = ModuleState::Ended;
    return g_currentApp->ExitInstance();
}
