// The profile functions over the per-user INI file: exact round trips, defaults, deletion, the
// file's place and form, and visibility of writes to other readers.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <climits>
#include <string>
#include <vector>

#include "platform/app/string_table.h"
#include "platform/app/win_app.h"
#include "tests/support/temp_home.h"

namespace {

// Checks CWinApp's profile calls against a real INI file in a temporary home. The fixture
// registers the title string and then sets the registry key, which together fix the file's path.
// Tests write through the calls and read back through the same object, a second CWinApp or the raw
// file. FileText and ReplaceFile go round the profile calls, to check the stored form and to play
// another program's part. The two tests without the fixture build their own home, one with no
// registry key and one where no file can be made.
const StringEntry kAppTitle[] = {{AFX_IDS_APP_TITLE, "zelto Netscape Plugin"}};

// A missing or unreadable file gives empty bytes and no test failure of its own.
QByteArray FileText(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncating keeps the tail of a longer old file from surviving. The directory must already exist,
// since QFile does not create it. The QFile destructor closes and flushes the file, so the text is
// on disk when this returns.
void ReplaceFile(const std::string& path, const QByteArray& text) {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

class ProfileTest : public TempHomeTest {
protected:
    void SetUp() override {
        // Comes before SetRegistryKey because the application below has no name of its own; the
        // profile name is then the registered title, as FileLandsUnderRegistryKeyAndProfileName
        // checks.
        RegisterStringTable(kAppTitle, 1);
        app.SetRegistryKey("zelto\\npzelto");
    }
    CWinApp app{nullptr};
};

TEST_F(ProfileTest, StringValuesRoundTripExactly) {
    // Each kind of text here could be damaged by a plain name=value line: outer blanks that get
    // trimmed, quotes, comment signs, section brackets, line breaks and control characters.
    // "caf\xe9" ends in a lone byte that is not valid UTF-8, so values must be kept as bytes and
    // not pass through a UTF-8 conversion.
    const std::vector<std::string> values = {"Yes",
                                             "yes",
                                             "Yes ",
                                             " Yes",
                                             "No",
                                             "",
                                             "C:\\zelto",
                                             "/home/user/.local/share/zelto",
                                             "Alice,Bob,Carol",
                                             "a=b",
                                             "\"quoted\"",
                                             "say \"hi\"",
                                             "semi;colon",
                                             "#hash",
                                             ";semi",
                                             "[Main]",
                                             "line\r\nbreak",
                                             "tab\tinside",
                                             "\t",
                                             "  ",
                                             "@Variant(x)",
                                             "50% off",
                                             "back\\slash\\",
                                             "caf\xe9",
                                             "\x01\x7f",
                                             "#$^^Not In List@@!~~"};
    // All values are written before any is read, so one that breaks the file's structure, such as
    // a raw line break, also shows up in its neighbours.
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::string entry = "Value " + std::to_string(i);
        ASSERT_TRUE(app.WriteProfileString("Main", entry.c_str(), values[i].c_str())) << entry;
    }
    // The same name and key lead to the same file. This object wrote nothing itself, so its reads
    // show that the values are in the file and not just remembered by the writer.
    CWinApp other{"zelto Netscape Plugin"};
    other.SetRegistryKey("zelto\\npzelto");
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::string entry = "Value " + std::to_string(i);
        EXPECT_EQ(app.GetProfileString("Main", entry.c_str(), "default"), values[i]) << entry;
        EXPECT_EQ(other.GetProfileString("Main", entry.c_str(), "default"), values[i]) << entry;
    }
}

TEST_F(ProfileTest, MissingValuesGiveDefaults) {
    EXPECT_EQ(app.GetProfileString("Main", "InstallPath", "C:\\zelto"), "C:\\zelto");
    EXPECT_EQ(app.GetProfileString("Main", "InstallPath"), "");
    EXPECT_EQ(app.GetProfileInt("Main", "Delay", 3), 3);
    ASSERT_TRUE(app.WriteProfileString("Main", "Monitor", "No"));
    EXPECT_EQ(app.GetProfileString("Main", "monitor", "Yes"), "Yes") << "names are exact";
    EXPECT_EQ(app.GetProfileString("IRC", "Monitor", "Yes"), "Yes") << "values belong to their section";
    EXPECT_EQ(app.GetProfileString("Main", "Monitor", "Yes"), "No");
}

TEST_F(ProfileTest, NumbersRoundTrip) {
    for (int number : {0, 1, 3, -3, 15, 250, 1000000, INT_MAX, INT_MIN}) {
        ASSERT_TRUE(app.WriteProfileInt("Main", "Max Cache", number));
        EXPECT_EQ(app.GetProfileInt("Main", "Max Cache", 15), number);
        // Numbers are stored as plain decimal text, so the string call can read them too.
        EXPECT_EQ(app.GetProfileString("Main", "Max Cache"), std::to_string(number));
    }
    // Each pass overwrites the same entry, so the file now holds the last number, INT_MIN,
    // unquoted.
    EXPECT_TRUE(FileText(app.GetProfilePath()).contains("Max Cache=-2147483648\n"));
}

TEST_F(ProfileTest, NumberReadOfStoredText) {
    struct Case {
        const char* stored;
        int expected;  // the default is 42
    };
    // The whole text must be one decimal number once outer blanks are dropped: " 7 " gives 7, but
    // "12abc" gives the default 42 and not 12. "0x10" is not read as hexadecimal, and 99999999999,
    // above INT_MAX (2147483647), gives the default instead of a wrapped value.
    const Case cases[] = {{"3", 3},    {"-3", -3},    {"+5", 5},           {" 7 ", 7}, {"200", 200},
                          {"abc", 42}, {"12abc", 42}, {"0x10", 42},        {"", 42},   {"Yes", 42},
                          {"1.5", 42}, {"- 1", 42},   {"99999999999", 42}, {"+", 42}};
    for (const Case& c : cases) {
        ASSERT_TRUE(app.WriteProfileString("Main", "Delay", c.stored));
        EXPECT_EQ(app.GetProfileInt("Main", "Delay", 42), c.expected) << "stored \"" << c.stored << "\"";
    }
}

TEST_F(ProfileTest, NamesWithBlanksAreWrittenPlainly) {
    ASSERT_TRUE(app.WriteProfileString("Priv Msg MRU", "Always visible", "No"));
    ASSERT_TRUE(app.WriteProfileString("Priv Msg MRU", "MRU000", "Alice,Bob"));
    ASSERT_TRUE(app.WriteProfileString("Main", "Show Name List", "Yes"));
    ASSERT_TRUE(app.WriteProfileString("Main", "System Messages", "Yes "));
    const QByteArray text = FileText(app.GetProfilePath());
    EXPECT_TRUE(text.contains("[Priv Msg MRU]\n")) << text.constData();
    // The leading line break in the pattern proves that the name starts its line, with no quote or
    // escape before it.
    EXPECT_TRUE(text.contains("\nAlways visible=No\n")) << text.constData();
    EXPECT_TRUE(text.contains("\nMRU000=Alice,Bob\n")) << text.constData();
    EXPECT_TRUE(text.contains("[Main]\n")) << text.constData();
    EXPECT_TRUE(text.contains("\nShow Name List=Yes\n")) << text.constData();
    // The quotes keep the trailing blank: ReadsHandWrittenFile shows that blanks round an unquoted
    // value are dropped.
    EXPECT_TRUE(text.contains("\nSystem Messages=\"Yes \"\n")) << text.constData();
}

TEST_F(ProfileTest, UnusualNamesRoundTrip) {
    // Each name serves as both section and entry, so it has to survive in a header, where "]" is
    // special, and before "=", where "=" is.
    const std::vector<std::string> names = {"a=b",   "x/y",     "back\\slash", "50%",
                                            " lead", "trail ",  "[brackets]",  ";comment",
                                            "#hash", "tab\tin", "Emotion001"};
    for (const std::string& name : names) {
        ASSERT_TRUE(app.WriteProfileString(name.c_str(), name.c_str(), ("value of " + name).c_str())) << name;
    }
    for (const std::string& name : names) {
        EXPECT_EQ(app.GetProfileString(name.c_str(), name.c_str()), "value of " + name) << name;
    }
    // Joined with a slash, this section and entry and the pair read next would both be x/y/z; they
    // must stay apart.
    ASSERT_TRUE(app.WriteProfileString("x/y", "z", "slash in the section"));
    EXPECT_EQ(app.GetProfileString("x", "y/z", "none"), "none") << "a slash in a name is no separator";
}

TEST_F(ProfileTest, DeleteEntryAndSection) {
    ASSERT_TRUE(app.WriteProfileString("Priv Msg MRU", "MRU000", "Alice"));
    ASSERT_TRUE(app.WriteProfileString("Priv Msg MRU", "MRU001", "Bob"));
    ASSERT_TRUE(app.WriteProfileInt("Priv Msg MRU", "MRUCount", 2));
    ASSERT_TRUE(app.WriteProfileString("Emotions", "Loaded", "Yes"));

    // A null value deletes one entry and leaves the rest of its section.
    EXPECT_TRUE(app.WriteProfileString("Priv Msg MRU", "MRU001", nullptr));
    EXPECT_EQ(app.GetProfileString("Priv Msg MRU", "MRU001", "gone"), "gone");
    EXPECT_EQ(app.GetProfileString("Priv Msg MRU", "MRU000"), "Alice");
    EXPECT_TRUE(app.WriteProfileString("Priv Msg MRU", "MRU014", nullptr)) << "deleting a missing value";

    // A null entry name deletes the whole section; the last check of this test wants its header
    // gone from the file as well.
    EXPECT_TRUE(app.WriteProfileString("Priv Msg MRU", nullptr, nullptr));
    EXPECT_EQ(app.GetProfileString("Priv Msg MRU", "MRU000", "gone"), "gone");
    EXPECT_EQ(app.GetProfileInt("Priv Msg MRU", "MRUCount", 0), 0);
    EXPECT_EQ(app.GetProfileString("Emotions", "Loaded", "No"), "Yes") << "other sections stay";
    EXPECT_FALSE(FileText(app.GetProfilePath()).contains("Priv Msg MRU"));
}

// Null and empty sections are treated alike: writes fail and reads give the caller's default. A
// null entry is refused only when reading, since for a write it means deleting the section.
TEST_F(ProfileTest, MissingSectionIsRefused) {
    EXPECT_FALSE(app.WriteProfileString(nullptr, "Delay", "3"));
    EXPECT_FALSE(app.WriteProfileString("", nullptr, nullptr)) << "must not wipe the whole profile";
    EXPECT_EQ(app.GetProfileString(nullptr, "Delay", "d"), "d");
    EXPECT_EQ(app.GetProfileInt("", "Delay", 7), 7);
    EXPECT_EQ(app.GetProfileString("Main", nullptr, "d"), "d");
}

TEST_F(ProfileTest, FileLandsUnderRegistryKeyAndProfileName) {
    ASSERT_TRUE(app.WriteProfileString("Main", "InstallPath", "/opt/zelto"));
    // Each backslash in the key becomes a directory level, so zelto\npzelto turns into
    // zelto/npzelto under the configuration directory. The member keeps the backslash form.
    const std::string expected =
        (home.configHome() + "/zelto/npzelto/zelto Netscape Plugin.ini").toStdString();
    EXPECT_EQ(app.GetProfilePath(), expected);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(expected)));
    EXPECT_STREQ(app.m_pszRegistryKey, "zelto\\npzelto");
    EXPECT_STREQ(app.m_pszProfileName, "zelto Netscape Plugin");
}

// Without a registry key there is no subdirectory: the file sits directly in the configuration
// directory under the application's name.
TEST(ProfileBeforeRegistryKey, UsesFileNamedAfterApplication) {
    TempHome home;
    CWinApp app{"Some App"};
    ASSERT_TRUE(app.WriteProfileString("Main", "Delay", "5"));
    const QString expected = home.configHome() + "/Some App.ini";
    EXPECT_EQ(app.GetProfilePath(), expected.toStdString());
    EXPECT_TRUE(QFileInfo::exists(expected));
    EXPECT_EQ(app.GetProfileInt("Main", "Delay", 0), 5);
}

TEST_F(ProfileTest, WritesReachTheFileAtOnce) {
    ASSERT_TRUE(app.WriteProfileString("IRC", "Nick", "MyNick"));
    // The file is read while app is still alive and without any flush call, so the write itself
    // must have put the text on disk.
    EXPECT_TRUE(FileText(app.GetProfilePath()).contains("[IRC]\nNick=MyNick\n"));
    ASSERT_TRUE(app.WriteProfileString("IRC", "Nick", "Other"));
    EXPECT_TRUE(FileText(app.GetProfilePath()).contains("Nick=Other\n"));
}

TEST_F(ProfileTest, ChangesByAnotherWriterAreSeen) {
    ASSERT_TRUE(app.WriteProfileString("IRC", "Nick", "MyNick"));
    // This read gives app the chance to keep the old contents in memory; the reads after the
    // replacement then show that it looks at the file again.
    EXPECT_EQ(app.GetProfileString("IRC", "Nick"), "MyNick");
    // another process rewrites the file between two reads
    ReplaceFile(app.GetProfilePath(), "[IRC]\nNick=SomebodyElse\nUserId=radavi\n");
    EXPECT_EQ(app.GetProfileString("IRC", "Nick"), "SomebodyElse");
    EXPECT_EQ(app.GetProfileString("IRC", "UserId"), "radavi");
}

TEST_F(ProfileTest, ReadsHandWrittenFile) {
    // Nothing has been written through app yet, so the directory may not exist, and ReplaceFile
    // cannot create it.
    QDir().mkpath(QFileInfo(QString::fromStdString(app.GetProfilePath())).absolutePath());
    // Mixes CRLF and LF line ends, both comment signs, blanks round names and values, a repeated
    // name and a line without "=", none of which may disturb the entries around them.
    ReplaceFile(app.GetProfilePath(),
                "; settings written by hand\r\n"
                "[Main]\r\n"
                "  InstallPath = C:\\zelto  \r\n"
                "Show Name List=Yes\r\n"
                "Font Family=\"Times New Roman\"\r\n"
                "Delay= 9\r\n"
                "Delay=10\r\n"
                "not a value line\r\n"
                "\r\n"
                "# another comment\n"
                "[IRC]\n"
                "Nick=a=b\n");
    EXPECT_EQ(app.GetProfileString("Main", "InstallPath"), "C:\\zelto");
    EXPECT_EQ(app.GetProfileString("Main", "Show Name List"), "Yes");
    EXPECT_EQ(app.GetProfileString("Main", "Font Family"), "Times New Roman");
    EXPECT_EQ(app.GetProfileInt("Main", "Delay", 3), 9) << "the first of two equal names counts";
    // The line is split at its first "=", so later ones belong to the value.
    EXPECT_EQ(app.GetProfileString("IRC", "Nick"), "a=b");
}

TEST(ProfileUnwritable, WriteFailsWhenFileCannotBeMade) {
    TempHome home;
    // the configuration "directory" is a plain file
    const QString blocker = home.root() + "/blocker";
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Set after TempHome is built and before the profile is first used, so the path resolves below
    // the blocker.
    setenv("XDG_CONFIG_HOME", blocker.toLocal8Bit().constData(), 1);
    CWinApp app{"Blocked"};
    EXPECT_FALSE(app.WriteProfileString("Main", "Delay", "3"));
    // The default 4 differs from the 3 of the failed write, so this also shows that the value was
    // not kept in memory.
    EXPECT_EQ(app.GetProfileInt("Main", "Delay", 4), 4);
}

}  // namespace
