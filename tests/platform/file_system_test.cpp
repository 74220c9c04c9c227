// Files and directories: the current directory, one-level directory creation, attributes,
// deletion, copies, temporary names, directory listings and the per-user directories.
#include "platform/app/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

#include "tests/support/temp_home.h"

namespace {

// Tests build their paths under the temporary home, so they work on files of their own.
class FileSystemTest : public TempHomeTest {
protected:
    // Creates missing parent directories, so a nested path needs no preparation. The checks are
    // EXPECT because ASSERT cannot be used in a function that returns a value. The file is closed
    // when the function ends, so the caller finds the content already written.
    std::string Make(const char* relative, const QByteArray& content = "content") {
        std::string path = home.path(relative);
        QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    static QByteArray Read(const std::string& path) {
        QFile file(QString::fromStdString(path));
        // The marker keeps a file that cannot be opened apart from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

TEST_F(FileSystemTest, CurrentDirectoryRoundTrip) {
    // The current directory belongs to the whole process, so it is saved here and put back by the
    // last line for the tests that follow.
    char saved[MAX_PATH];
    ASSERT_GT(GetCurrentDirectory(MAX_PATH, saved), 0u);
    const std::string target = home.root().toStdString();
    ASSERT_TRUE(SetCurrentDirectory(target.c_str()));
    char now[MAX_PATH];
    EXPECT_EQ(GetCurrentDirectory(MAX_PATH, now), target.size());
    // Compared in canonical form, as the temporary directory may be reached through a symbolic
    // link.
    EXPECT_EQ(QFileInfo(now).canonicalFilePath(), QFileInfo(home.root()).canonicalFilePath());

    char tiny[4] = "old";
    // On success the length comes without the NUL, but a short buffer yields the size to allocate.
    // For a path of 20 characters that is 20 and then 21.
    EXPECT_EQ(GetCurrentDirectory(sizeof tiny, tiny), target.size() + 1) << "size needed, with the NUL";
    EXPECT_STREQ(tiny, "old") << "nothing copied into a short buffer";

    EXPECT_FALSE(SetCurrentDirectory(home.path("missing").c_str()));
    EXPECT_TRUE(SetCurrentDirectory(saved));
}

TEST_F(FileSystemTest, CreateDirectoryMakesOneLevel) {
    const std::string install = home.path("zelto");
    const std::string cache = install + "/cache";
    // Only the last component is ever created, so callers have to make the levels from the top
    // down.
    EXPECT_FALSE(CreateDirectory(cache.c_str())) << "the parent does not exist yet";
    EXPECT_TRUE(CreateDirectory(install.c_str()));
    EXPECT_TRUE(CreateDirectory(cache.c_str()));
    // An existing directory counts as failure, so a FALSE result alone does not mean that the
    // directory is absent.
    EXPECT_FALSE(CreateDirectory(cache.c_str())) << "exists already";
    EXPECT_EQ(GetFileAttributes(cache.c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(CreateDirectory(""));
    EXPECT_FALSE(CreateDirectory(nullptr));
}

TEST_F(FileSystemTest, AttributesTellKinds) {
    const std::string file = Make("a.txt");
    EXPECT_EQ(GetFileAttributes(file.c_str()), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributes(home.root().toStdString().c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributes(home.path("none").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributes(nullptr), INVALID_FILE_ATTRIBUTES);
    if (::geteuid() != 0) {  // the superuser may write anything
        ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
        // The read-only value replaces FILE_ATTRIBUTE_NORMAL and is not combined with it, hence
        // the test for equality.
        EXPECT_EQ(GetFileAttributes(file.c_str()), FILE_ATTRIBUTE_READONLY);
    }
}

TEST_F(FileSystemTest, DeleteFileRemovesFilesOnly) {
    const std::string file = Make("cache/VESK.IDX");
    EXPECT_TRUE(DeleteFile(file.c_str()));
    EXPECT_EQ(GetFileAttributes(file.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(DeleteFile(file.c_str()));
    // The directory is empty by now, so it is refused for being a directory and not for its
    // contents. The C library's remove would have deleted it.
    EXPECT_FALSE(DeleteFile(home.path("cache").c_str()));
    EXPECT_EQ(GetFileAttributes(home.path("cache").c_str()), FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(FileSystemTest, CopyFileReplacesOrRefuses) {
    // The explicit length keeps the bytes after the NUL: 14 before it, the NUL itself and 9 after
    // it make 24. Without it the array would end at the NUL, and the copy would not be tested on
    // binary data.
    const std::string from = Make("download.gif", QByteArray("GIF89a payload\0with zero", 24));
    const std::string to = home.path("QOV1.GIF");
    EXPECT_TRUE(CopyFile(from.c_str(), to.c_str(), FALSE));
    EXPECT_EQ(Read(to), Read(from));

    const std::string other = Make("other.gif", "second");
    // With TRUE an existing target makes the copy fail, and the next check shows that its old
    // content survives.
    EXPECT_FALSE(CopyFile(other.c_str(), to.c_str(), TRUE)) << "target exists";
    EXPECT_EQ(Read(to), Read(from));
    EXPECT_TRUE(CopyFile(other.c_str(), to.c_str(), FALSE));
    // Six bytes replace 24, so nothing of the longer old content may remain behind them.
    EXPECT_EQ(Read(to), "second");

    EXPECT_FALSE(CopyFile(home.path("missing").c_str(), home.path("copy").c_str(), FALSE));
    // Missing target directories are not created for the copy.
    EXPECT_FALSE(CopyFile(from.c_str(), home.path("no/such/dir/copy").c_str(), FALSE));
    EXPECT_EQ(GetFileAttributes(home.path("copy").c_str()), INVALID_FILE_ATTRIBUTES);
    // no half-made copies are left behind
    EXPECT_TRUE(FindFiles(home.root().toStdString().c_str(), "*part*").empty());
}

TEST_F(FileSystemTest, TempFileNamesAreUniqueAndCreated) {
    const std::string dir = home.path("cache");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir)));
    // Three prefix letters, one to four hexadecimal digits and the extension make at most 11
    // characters, which fits the old 8.3 form.
    const QRegularExpression shape("^QOV[0-9A-F]{1,4}\\.TMP$");
    std::set<std::string> names;
    for (int i = 0; i < 5; ++i) {
        char name[MAX_PATH];
        // Number 0 asks the function to choose a number and create the file. The earlier files
        // still exist, so each round has to find another name. A result of 0 means failure.
        UINT number = GetTempFileName(dir.c_str(), "QOV", 0, name);
        ASSERT_NE(number, 0u);
        QFileInfo info(name);
        EXPECT_EQ(info.absolutePath().toStdString(), dir);
        EXPECT_TRUE(shape.match(info.fileName()).hasMatch()) << name;
        EXPECT_LE(info.fileName().size(), 12);
        EXPECT_TRUE(info.isFile() && info.size() == 0) << "created empty";
        // Dropping the prefix and the extension leaves the digits: QOV1A.TMP gives 1A, which is
        // 26, and that must be the returned number.
        EXPECT_EQ(info.fileName().mid(3).chopped(4).toUInt(nullptr, 16), number);
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 5u);
}

TEST_F(FileSystemTest, TempFileNameFromGivenNumber) {
    const std::string dir = home.root().toStdString();
    char name[MAX_PATH];
    // A number other than 0 is used as it is, and only the name is built. No file is made, so
    // keeping the name unique is up to the caller.
    EXPECT_EQ(GetTempFileName(dir.c_str(), "QOVXYZ", 0x1A2B, name), 0x1A2Bu);
    EXPECT_EQ(std::string(name), dir + "/QOV1A2B.TMP") << "prefix cut to three characters";
    EXPECT_EQ(GetFileAttributes(name), INVALID_FILE_ATTRIBUTES) << "not created";
    EXPECT_EQ(GetTempFileName(home.path("missing").c_str(), "QOV", 0, name), 0u);
    // The buffer still held the name from the first call, so the empty string shows that a failure
    // clears it.
    EXPECT_STREQ(name, "");
}

TEST_F(FileSystemTest, TempPathEndsWithSlash) {
    const char* saved = std::getenv("TMPDIR");
    // Copied because setenv may invalidate the pointer that getenv returned. Afterwards that
    // pointer is only compared with null, to tell an unset variable from an empty one.
    std::string keep = saved ? saved : "";
    setenv("TMPDIR", home.root().toLocal8Bit().constData(), 1);
    char path[MAX_PATH];
    DWORD length = GetTempPath(MAX_PATH, path);
    EXPECT_EQ(std::string(path), home.root().toStdString() + "/");
    EXPECT_EQ(length, std::strlen(path));
    if (saved)
        setenv("TMPDIR", keep.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

TEST_F(FileSystemTest, FindFilesMatchesIgnoringCase) {
    Make("cache/QOV1.GIF", "12345");
    Make("cache/qov2.gif", "123");
    Make("cache/QOV3", "1");
    Make("cache/VESK.IDX", "");
    QDir().mkpath(home.root() + "/cache/sub.gif");
    auto found = FindFiles(home.path("cache").c_str(), "*.GIF");
    // Directory order is not fixed, so the results are sorted first. The comparison is by bytes,
    // which puts the capital Q before the small q.
    std::sort(found.begin(), found.end(),
              [](const FoundFile& a, const FoundFile& b) { return a.name < b.name; });
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].name, "QOV1.GIF");
    EXPECT_EQ(found[0].size, 5u);
    EXPECT_FALSE(found[0].isDirectory);
    EXPECT_EQ(found[1].name, "qov2.gif");
    EXPECT_EQ(found[1].size, 3u);
    // Directories match the pattern like files do; isDirectory tells them apart.
    EXPECT_EQ(found[2].name, "sub.gif");
    EXPECT_TRUE(found[2].isDirectory);

    EXPECT_EQ(FindFiles(home.path("cache").c_str(), "*").size(), 5u) << "no . or ..";
    // The question mark stands for exactly one character, and the pattern must cover the whole
    // name: QOV3 matches, QOV1.GIF is too long.
    EXPECT_EQ(FindFiles(home.path("cache").c_str(), "QOV?").size(), 1u);
    // A missing directory gives an empty list, the same as one without matches.
    EXPECT_TRUE(FindFiles(home.path("nothing").c_str(), "*").empty());
}

TEST_F(FileSystemTest, UserDirectoriesFollowXdg) {
    EXPECT_EQ(GetConfigHome(), home.configHome().toStdString());
    EXPECT_EQ(GetDataHome(), home.dataHome().toStdString());
    EXPECT_EQ(GetDefaultInstallPath(), home.dataHome().toStdString() + "/zelto");

    // relative or empty values do not count
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    setenv("XDG_DATA_HOME", "", 1);
    // The same calls returned other paths above, so the variables have to be read anew each time.
    // A result kept from the first call would fail here.
    EXPECT_EQ(GetConfigHome(), QDir::homePath().toStdString() + "/.config");
    EXPECT_EQ(GetDataHome(), QDir::homePath().toStdString() + "/.local/share");
}

TEST(TempHomeFixture, RestoresEnvironment) {
    // One variable is set and the other unset, to cover both states that have to come back.
    setenv("XDG_CONFIG_HOME", "/before/config", 1);
    unsetenv("XDG_DATA_HOME");
    {
        TempHome home;
        ASSERT_TRUE(home.isValid());
        EXPECT_EQ(GetConfigHome(), home.configHome().toStdString());
        EXPECT_TRUE(QFileInfo(home.dataHome()).isDir());
    }
    // The inner scope has ended, so the TempHome destructor has run by this point.
    EXPECT_STREQ(std::getenv("XDG_CONFIG_HOME"), "/before/config");
    // An unset variable must be unset again, not left as an empty string.
    EXPECT_EQ(std::getenv("XDG_DATA_HOME"), nullptr);
    unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
