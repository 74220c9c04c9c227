// The transfer's file class on real files in a temporary directory: what it reads and writes, where
// the position goes, and the code every failure leaves.
#include "protocol/transfer_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/app/file_system.h"
#include "tests/support/failing_io.h"
#include "tests/support/temp_home.h"

namespace {

// The helpers write and read files with the standard streams instead of CTransferFile, so a
// mistake in the class under test cannot hide itself by being made in both directions.
class TransferFileTest : public TempHomeTest {
protected:
    std::string MakeFile(const std::string& name, const std::string& content) {
        const std::string path = home.path(name);
        // The stream is a temporary that ends with this statement, so the content is flushed and
        // the file closed before a test opens it.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // Stream buffer iterators take every byte, blanks and line ends included. A file that
        // cannot be opened gives "", the same as an empty one.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(TransferFileTest, ACreatedFileHoldsWhatWasWritten) {
    const std::string path = home.path("target.bin");
    CTransferFile file;
    ASSERT_TRUE(file.Create(path.c_str(), 0));
    EXPECT_TRUE(file.IsOpen());
    EXPECT_STREQ(file.GetPath(), path.c_str());
    EXPECT_EQ(file.Write("hello ", 6), 6);
    EXPECT_EQ(file.Write("world", 5), 5);
    // Writing no bytes is a success that returns 0, distinct from TRANSFER_FILE_FAILED.
    EXPECT_EQ(file.Write("", 0), 0);
    EXPECT_EQ(file.GetLength(), 11);
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());
    // Close() forgets the path as well, so a caller that needs it afterwards must copy it first.
    EXPECT_STREQ(file.GetPath(), "");
    EXPECT_EQ(Contents(path), "hello world");
}

TEST_F(TransferFileTest, CreatingAnExistingFileEmptiesIt) {
    const std::string path = MakeFile("old.txt", "old content");
    CTransferFile file;
    ASSERT_TRUE(file.Create(path.c_str(), 0));
    // The old eleven bytes are gone as soon as Create() returns, before anything is written.
    EXPECT_EQ(file.GetLength(), 0);
    EXPECT_EQ(file.Write("new", 3), 3);
    // A created file is open for reading as well.
    EXPECT_EQ(file.Seek(0, TRANSFER_SEEK_BEGIN), 0);
    char buffer[8] = {};
    // Eight bytes are asked for and three are there: a short count at the end of the file is no
    // failure.
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 3);
    file.Close();
    EXPECT_EQ(Contents(path), "new");
}

TEST_F(TransferFileTest, AReadOnlyCreateStillWritesThroughItsHandle) {
    const std::string path = home.path("readonly.txt");
    CTransferFile file;
    // The attribute sets the permissions of the new file, which the system checks when a file is
    // opened. The handle that created it keeps its write access.
    ASSERT_TRUE(file.Create(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(file.Write("kept", 4), 4);
    file.Close();
    struct stat status = {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    // 0222 covers the write bits of owner, group and others. The bits are looked at directly
    // because a privileged user could open the file for writing in spite of them.
    EXPECT_EQ(status.st_mode & 0222, 0u);
    EXPECT_EQ(Contents(path), "kept");
}

TEST_F(TransferFileTest, ReadsMoveThroughTheFileToItsEnd) {
    const std::string path = MakeFile("source.txt", "0123456789");
    CTransferFile file;
    ASSERT_TRUE(file.Open(path.c_str(), OF_READ | OF_SHARE_DENY_READ));
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "012");
    EXPECT_EQ(file.Tell(), 3);
    EXPECT_FALSE(file.IsEOF());
    // Three of the ten bytes are read, so a request for 16 returns the remaining 7.
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 7);
    EXPECT_EQ(std::string(buffer, 7), "3456789");
    // Unlike feof() in C, this needs no read that comes up short first.
    EXPECT_TRUE(file.IsEOF());  // right after the last byte
    // Reading at the end returns 0 and leaves the code at OK, so a read loop can tell the end from
    // a failure.
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0);
    EXPECT_EQ(file.GetError(), TRANSFER_FILE_OK);
}

TEST_F(TransferFileTest, AnEmptyFileIsAtItsEndAtOnce) {
    const std::string path = MakeFile("empty", "");
    CTransferFile file;
    ASSERT_TRUE(file.Open(path.c_str(), OF_READ));
    EXPECT_EQ(file.GetLength(), 0);
    EXPECT_TRUE(file.IsEOF());
}

TEST_F(TransferFileTest, SeeksGoWhereTheirOriginSays) {
    const std::string path = MakeFile("seek.txt", "abcdefghij");
    CTransferFile file;
    ASSERT_TRUE(file.Open(path.c_str(), OF_READWRITE));
    // position is both the value Seek() must return and, unless it is the failure value, where
    // Tell() must be afterwards.
    struct Row {
        std::int64_t offset;
        int origin;
        std::int64_t position;  // TRANSFER_FILE_FAILED: refused, the position stays
        int error;
    };
    // The rows run on one open file and build on each other, so their order matters: 4, then 4 + 2
    // = 6, 6 - 1 = 5, the end at 10, 10 - 3 = 7. From 7, a step of -8 would land at -1 and is
    // refused. Origin 3 is none of the three known ones.
    const Row rows[] = {
        {4, TRANSFER_SEEK_BEGIN, 4, TRANSFER_FILE_OK},
        {2, TRANSFER_SEEK_CURRENT, 6, TRANSFER_FILE_OK},
        {-1, TRANSFER_SEEK_CURRENT, 5, TRANSFER_FILE_OK},
        {0, TRANSFER_SEEK_END, 10, TRANSFER_FILE_OK},
        {-3, TRANSFER_SEEK_END, 7, TRANSFER_FILE_OK},
        {-8, TRANSFER_SEEK_CURRENT, TRANSFER_FILE_FAILED, TRANSFER_FILE_SEEK_FAILED},
        {-1, TRANSFER_SEEK_BEGIN, TRANSFER_FILE_FAILED, TRANSFER_FILE_SEEK_FAILED},
        {0, 3, TRANSFER_FILE_FAILED, TRANSFER_FILE_SEEK_FAILED},
        {12, TRANSFER_SEEK_BEGIN, 12, TRANSFER_FILE_OK},  // past the end, as the system allows
        {1, TRANSFER_SEEK_BEGIN, 1, TRANSFER_FILE_OK},
    };
    std::int64_t expected = 0;
    for (const Row& row : rows) {
        EXPECT_EQ(file.Seek(row.offset, row.origin), row.position) << row.offset << "/" << row.origin;
        EXPECT_EQ(file.GetError(), row.error) << row.offset << "/" << row.origin;
        // A refused seek leaves expected alone: the three refused rows all have to find the
        // position still at 7.
        if (row.position != TRANSFER_FILE_FAILED) expected = row.position;
        EXPECT_EQ(file.Tell(), expected);
    }
    char byte = 0;
    // The last row left the position at 1, so the byte read is the second one. This shows that
    // reads really follow the position that Tell() reports.
    EXPECT_EQ(file.Read(&byte, 1), 1);
    EXPECT_EQ(byte, 'b');
}

TEST_F(TransferFileTest, GetLengthLeavesThePositionWhereItWas) {
    const std::string path = MakeFile("length.txt", std::string(5000, 'x'));
    CTransferFile file;
    ASSERT_TRUE(file.Open(path.c_str(), OF_READ));
    // A position in the middle, neither 0 nor the end, so that a GetLength() that left it at
    // either would be noticed.
    ASSERT_EQ(file.Seek(1234, TRANSFER_SEEK_BEGIN), 1234);
    EXPECT_EQ(file.GetLength(), 5000);
    EXPECT_EQ(file.Tell(), 1234);
    EXPECT_FALSE(file.IsEOF());
    // Asked again because IsEOF() must not move the position either.
    EXPECT_EQ(file.Tell(), 1234);
}

TEST_F(TransferFileTest, FailedOpensAndCreatesLeaveTheObjectClosed) {
    const std::string missing = home.path("missing.txt");
    const std::string inMissingDir = home.path("no/such/dir/file.txt");
    const std::string directory = home.path("a-directory");
    std::filesystem::create_directory(directory);
    // mode holds access flags for Open() and file attributes for Create(). The path pointers
    // belong to the strings above, which outlive the rows.
    struct Row {
        const char* what;
        bool create;
        const char* path;
        int mode;
        int error;
        int systemError;
    };
    // The system lets a directory be opened for reading, so EISDIR there has to come from a check
    // of the class itself. The unknown access is tried on a missing file, and EINVAL instead of
    // ENOENT shows that the access is judged first. A null path is an ordinary failure with a
    // code.
    const Row rows[] = {
        {"open a missing file", false, missing.c_str(), OF_READ, TRANSFER_FILE_OPEN_FAILED, ENOENT},
        {"open a directory", false, directory.c_str(), OF_READ, TRANSFER_FILE_OPEN_FAILED, EISDIR},
        {"open with no path", false, nullptr, OF_READ, TRANSFER_FILE_OPEN_FAILED, EINVAL},
        {"open with an unknown access", false, missing.c_str(), 0x3, TRANSFER_FILE_OPEN_FAILED, EINVAL},
        {"create in a missing directory", true, inMissingDir.c_str(), 0, TRANSFER_FILE_CREATE_FAILED, ENOENT},
        {"create over a directory", true, directory.c_str(), 0, TRANSFER_FILE_CREATE_FAILED, EISDIR},
        {"create with no path", true, nullptr, 0, TRANSFER_FILE_CREATE_FAILED, EINVAL},
    };
    for (const Row& row : rows) {
        // A new object for every row, so that no code or path left by an earlier row can satisfy
        // the checks.
        CTransferFile file;
        const BOOL done = row.create ? file.Create(row.path, row.mode) : file.Open(row.path, row.mode);
        EXPECT_FALSE(done) << row.what;
        EXPECT_FALSE(file.IsOpen()) << row.what;
        EXPECT_EQ(file.GetError(), row.error) << row.what;
        EXPECT_EQ(file.GetSystemError(), row.systemError) << row.what;
        EXPECT_STREQ(file.GetPath(), "") << row.what;
    }
    // Create() makes the file only, never the directories that lead to it.
    EXPECT_FALSE(std::filesystem::exists(inMissingDir));
}

TEST_F(TransferFileTest, AnOpenObjectRefusesASecondOpenAndKeepsItsFile) {
    const std::string first = MakeFile("first.txt", "first");
    const std::string second = MakeFile("second.txt", "second");
    CTransferFile file;
    ASSERT_TRUE(file.Open(first.c_str(), OF_READ));
    EXPECT_FALSE(file.Open(second.c_str(), OF_READ));
    EXPECT_EQ(file.GetError(), TRANSFER_FILE_ALREADY_OPEN);
    // Create() empties an existing file, so the refusal has to come before the second path is
    // touched at all.
    EXPECT_FALSE(file.Create(second.c_str(), 0));
    EXPECT_EQ(file.GetError(), TRANSFER_FILE_ALREADY_OPEN);
    EXPECT_EQ(Contents(second), "second");  // not emptied
    EXPECT_STREQ(file.GetPath(), first.c_str());
    char buffer[8] = {};
    // All five bytes arrive from the start: the two refused calls neither replaced the open file
    // nor moved its position.
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 5);
    EXPECT_EQ(std::string(buffer, 5), "first");
    // Closed, the same object opens the other file.
    file.Close();
    ASSERT_TRUE(file.Open(second.c_str(), OF_READ));
    EXPECT_STREQ(file.GetPath(), second.c_str());
}

TEST_F(TransferFileTest, AClosedObjectFailsEveryFileOperation) {
    CTransferFile file;
    char buffer[4] = {};
    EXPECT_EQ(file.Write("abc", 3), TRANSFER_FILE_FAILED);
    EXPECT_EQ(file.GetError(), TRANSFER_FILE_CLOSED);
    EXPECT_TRUE(file.Close());  // only clears the path: the error code stays
    EXPECT_EQ(file.GetError(), TRANSFER_FILE_CLOSED);
    EXPECT_STREQ(file.GetPath(), "");
    EXPECT_EQ(file.Read(buffer, sizeof buffer), TRANSFER_FILE_FAILED);
    EXPECT_EQ(file.GetError(), TRANSFER_FILE_CLOSED);
    EXPECT_EQ(file.Seek(0, TRANSFER_SEEK_BEGIN), TRANSFER_FILE_FAILED);
    EXPECT_EQ(file.Tell(), TRANSFER_FILE_FAILED);
    EXPECT_EQ(file.GetLength(), TRANSFER_FILE_FAILED);
    // IsEOF() has no failure value. On a closed object it says false, so a loop that waits for the
    // end must also look at what Read() returns.
    EXPECT_FALSE(file.IsEOF());
    EXPECT_EQ(file.GetError(), TRANSFER_FILE_CLOSED);
}

TEST_F(TransferFileTest, FailedReadsAndWritesReportTheirCode) {
    const std::string path = MakeFile("readonly-handle.txt", "data");
    CTransferFile file;
    ASSERT_TRUE(file.Open(path.c_str(), OF_READ));
    // The object does not refuse this by itself: EBADF is the system's answer to writing through a
    // descriptor opened for reading only.
    EXPECT_EQ(file.Write("x", 1), TRANSFER_FILE_FAILED);
    EXPECT_EQ(file.GetError(), TRANSFER_FILE_WRITE_FAILED);
    EXPECT_EQ(file.GetSystemError(), EBADF);
    char buffer[8] = {};
    // A negative count is refused as a failed read, and the four bytes read next show that the
    // position did not move.
    EXPECT_EQ(file.Read(buffer, -1), TRANSFER_FILE_FAILED);
    EXPECT_EQ(file.GetError(), TRANSFER_FILE_READ_FAILED);
    // The next operation that succeeds clears the code.
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 4);
    EXPECT_EQ(file.GetError(), TRANSFER_FILE_OK);
    file.Close();
    EXPECT_EQ(Contents(path), "data");

    const std::string writeOnly = MakeFile("write-only.txt", "data");
    // The same object is used again after Close(), this time for the opposite case: a handle that
    // may write but not read.
    ASSERT_TRUE(file.Open(writeOnly.c_str(), OF_WRITE));
    EXPECT_EQ(file.Read(buffer, sizeof buffer), TRANSFER_FILE_FAILED);
    EXPECT_EQ(file.GetError(), TRANSFER_FILE_READ_FAILED);
}

TEST_F(TransferFileTest, AFullDiskFailsTheWrite) {
    CTransferFile file;
    // Opening doubles as the test for the device: where it cannot be opened, the case is skipped,
    // not failed.
    if (!file.Open(testsupport::kFullDevice, OF_WRITE)) GTEST_SKIP() << "no full device on this machine";
    EXPECT_EQ(file.Write("data", 4), TRANSFER_FILE_FAILED);
    EXPECT_EQ(file.GetError(), TRANSFER_FILE_WRITE_FAILED);
    // The system's own reason stays available next to the general write code, so a full disk can
    // be told from other write failures.
    EXPECT_EQ(file.GetSystemError(), ENOSPC);
}

// A disk that fills up during the transfer: the write that crosses the limit fails with its code
// (the part that fitted stays in the file), and so does every write after it.
TEST_F(TransferFileTest, AWriteThatFillsTheDiskFailsAndKeepsWhatFit) {
    const std::string path = home.path("filling.bin");
    CTransferFile file;
    ASSERT_TRUE(file.Create(path.c_str(), 0));
    {
        // Six bytes may be written. "abcd" brings the file to 4, "efgh" finds room for "ef" only
        // and fails as a whole, and "ijkl" finds no room at all. The limit object lives in this
        // block only, so the checks below it run after its end.
        testsupport::FileSizeLimit limit(6);
        if (!limit.IsActive()) GTEST_SKIP() << "the file size limit cannot be set here";
        EXPECT_EQ(file.Write("abcd", 4), 4);
        EXPECT_EQ(file.Write("efgh", 4), TRANSFER_FILE_FAILED);
        EXPECT_EQ(file.GetError(), TRANSFER_FILE_WRITE_FAILED);
        // EFBIG is the system's code for a file size limit; a disk that is really full gives
        // ENOSPC, as in the test above.
        EXPECT_EQ(file.GetSystemError(), EFBIG);
        EXPECT_EQ(file.Write("ijkl", 4), TRANSFER_FILE_FAILED);
        EXPECT_EQ(file.GetSystemError(), EFBIG);
    }
    // The position has moved past the two bytes that fitted, although Write() reported failure.
    // After a failed write a caller cannot assume that the file is as it was before.
    EXPECT_EQ(file.Tell(), 6);
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(Contents(path), "abcdef");
}

TEST_F(TransferFileTest, ALongPathOpensWholeAndIsKeptCut) {
    // Each round adds 28 characters until there are at least 150: a start of 20 would go 48, 76,
    // 104, 132, 160.
    std::string directory = home.path("");
    while (directory.size() < 150) directory += "/subdirectory-of-some-length";
    std::filesystem::create_directories(directory);
    const std::string path = directory + "/file.txt";
    CTransferFile file;
    ASSERT_TRUE(file.Create(path.c_str(), 0));
    EXPECT_EQ(file.Write("x", 1), 1);
    // The file is opened by its full path, but the object keeps no more than
    // TRANSFER_FILE_PATH_SIZE - 1 characters of it. For a long path GetPath() is therefore no name
    // to open the file by again.
    EXPECT_EQ(std::string(file.GetPath()), path.substr(0, TRANSFER_FILE_PATH_SIZE - 1));
    file.Close();
    EXPECT_EQ(Contents(path), "x");
}

// Listing the directory takes a descriptor too, which is counted with the rest. Every call has the
// same extra one, so only differences between two calls mean anything.
int OpenDescriptorCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

TEST_F(TransferFileTest, TheDestructorClosesTheFile) {
    if (!std::filesystem::exists("/proc/self/fd")) GTEST_SKIP() << "no /proc on this machine";
    const std::string path = MakeFile("scoped.txt", "x");
    // Taken after MakeFile() has closed its stream, so the one descriptor added below can only be
    // the object's.
    const int before = OpenDescriptorCount();
    {
        CTransferFile file;
        ASSERT_TRUE(file.Open(path.c_str(), OF_READ));
        EXPECT_EQ(OpenDescriptorCount(), before + 1);
    }
    // Close() is not called anywhere in this test: leaving the block alone must give the
    // descriptor back.
    EXPECT_EQ(OpenDescriptorCount(), before);
}

}  // namespace
