#include "protocol/transfer_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/app/bounded_copy.h"
#include "platform/app/file_system.h"

namespace {

constexpr int CLOSED_HANDLE = -1;
constexpr int ACCESS_MASK = 0x3;
constexpr mode_t NORMAL_PERMISSIONS = 0666;  // narrowed by the umask
constexpr mode_t READONLY_PERMISSIONS = 0444;

// The descriptor flags of an open mode's access; -1 for an access that does not exist.
int GetAccessFlags(int mode) {
    // The mask drops the share mode: 0x32 gives 2, which is O_RDWR. An access of 3 has no case and
    // ends as -1.
    switch (mode & ACCESS_MASK) {
        case OF_READ:
            return O_RDONLY;
        case OF_WRITE:
            return O_WRONLY;
        case OF_READWRITE:
            return O_RDWR;
        default:
            return -1;
    }
}

int GetSeekWhence(int origin) {
    switch (origin) {
        case TRANSFER_SEEK_BEGIN:
            return SEEK_SET;
        case TRANSFER_SEEK_CURRENT:
            return SEEK_CUR;
        case TRANSFER_SEEK_END:
            return SEEK_END;
        default:
            return -1;
    }
}

}  // namespace

CTransferFile::~CTransferFile() {
    // The result of this close is lost, so a caller that must know whether closing failed has to
    // call Close first.
    if (m_handle != CLOSED_HANDLE) ::close(m_handle);
}

BOOL CTransferFile::IsOpen() const {
    return m_handle != CLOSED_HANDLE;
}

BOOL CTransferFile::Open(const char* path, int mode) {
    if (IsOpen()) return Fail(TRANSFER_FILE_ALREADY_OPEN, 0);
    const int access = GetAccessFlags(mode);
    if (!path || access < 0) return Fail(TRANSFER_FILE_OPEN_FAILED, EINVAL);
    // O_CLOEXEC keeps the descriptor from being inherited by a program started with exec.
    const int handle = ::open(path, access | O_CLOEXEC);
    if (handle < 0) return Fail(TRANSFER_FILE_OPEN_FAILED, errno);
    // A directory opens for reading on POSIX but is no file to send.
    struct stat status = {};
    if (::fstat(handle, &status) != 0 || S_ISDIR(status.st_mode)) {
        // The error is picked before the close below, which may change errno. When fstat failed,
        // status is still zeroed and so does not look like a directory.
        const int systemError = S_ISDIR(status.st_mode) ? EISDIR : errno;
        ::close(handle);
        return Fail(TRANSFER_FILE_OPEN_FAILED, systemError);
    }
    m_handle = handle;
    CopyBounded(m_path, sizeof(m_path), path);
    return Succeed();
}

BOOL CTransferFile::Create(const char* path, int attributes) {
    if (IsOpen()) return Fail(TRANSFER_FILE_ALREADY_OPEN, 0);
    if (!path) return Fail(TRANSFER_FILE_CREATE_FAILED, EINVAL);
    const mode_t permissions =
        (attributes & FILE_ATTRIBUTE_READONLY) ? READONLY_PERMISSIONS : NORMAL_PERMISSIONS;
    // The permissions count for later opens only: a file newly created with 0444 can still be
    // written through this descriptor.
    const int handle = ::open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, permissions);
    if (handle < 0) return Fail(TRANSFER_FILE_CREATE_FAILED, errno);
    m_handle = handle;
    CopyBounded(m_path, sizeof(m_path), path);
    return Succeed();
}

BOOL CTransferFile::Close() {
    m_path[0] = '\0';
    // A closed object has nothing to close: only the path is cleared, the error code stays.
    if (!IsOpen()) return TRUE;
    const int result = ::close(m_handle);
    // The handle is given up even when close failed. Closing the same number again could hit
    // another file that has been given it since.
    m_handle = CLOSED_HANDLE;
    return result == 0 ? Succeed() : Fail(TRANSFER_FILE_CLOSE_FAILED, errno);
}

int CTransferFile::Read(void* buffer, int count) {
    if (!CheckOpen()) return TRANSFER_FILE_FAILED;
    if (count < 0) {
        Fail(TRANSFER_FILE_READ_FAILED, EINVAL);
        return TRANSFER_FILE_FAILED;
    }
    auto* bytes = static_cast<char*>(buffer);
    int done = 0;
    // One read may deliver less than was asked for, so the loop goes on until count is reached or
    // the file ends. A successful result below count therefore means the end of the file.
    while (done < count) {
        const ssize_t n = ::read(m_handle, bytes + done, static_cast<std::size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            Fail(TRANSFER_FILE_READ_FAILED, errno);
            return TRANSFER_FILE_FAILED;
        }
        if (n == 0) break;
        done += static_cast<int>(n);
    }
    Succeed();
    return done;
}

int CTransferFile::Write(const void* buffer, int count) {
    if (!CheckOpen()) return TRANSFER_FILE_FAILED;
    if (count < 0) {
        Fail(TRANSFER_FILE_WRITE_FAILED, EINVAL);
        return TRANSFER_FILE_FAILED;
    }
    const auto* bytes = static_cast<const char*>(buffer);
    int done = 0;
    while (done < count) {
        const ssize_t n = ::write(m_handle, bytes + done, static_cast<std::size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        // A write that takes no bytes counts as a failure, since repeating it might never end. It
        // sets no errno, hence EIO.
        if (n <= 0) {
            Fail(TRANSFER_FILE_WRITE_FAILED, n < 0 ? errno : EIO);
            return TRANSFER_FILE_FAILED;
        }
        done += static_cast<int>(n);
    }
    Succeed();
    return done;
}

std::int64_t CTransferFile::Seek(std::int64_t offset, int origin) {
    if (!CheckOpen()) return TRANSFER_FILE_FAILED;
    const int whence = GetSeekWhence(origin);
    // An unknown origin skips lseek and yields -1, so both kinds of failure meet in the branch
    // below.
    const off_t position = whence < 0 ? -1 : ::lseek(m_handle, static_cast<off_t>(offset), whence);
    if (position < 0) {
        Fail(TRANSFER_FILE_SEEK_FAILED, whence < 0 ? EINVAL : errno);
        return TRANSFER_FILE_FAILED;
    }
    Succeed();
    return position;
}

std::int64_t CTransferFile::Tell() {
    return Seek(0, TRANSFER_SEEK_CURRENT);
}

BOOL CTransferFile::IsEOF() {
    const std::int64_t position = Tell();
    // Without this check a failed Tell would go on to GetLength. An empty file is at its end right
    // after opening, as 0 equals 0.
    if (position < 0) return FALSE;
    const std::int64_t length = GetLength();
    return length >= 0 && position == length;
}

std::int64_t CTransferFile::GetLength() {
    const std::int64_t position = Tell();
    if (position < 0) return TRANSFER_FILE_FAILED;
    const std::int64_t length = Seek(0, TRANSFER_SEEK_END);
    if (length < 0) return TRANSFER_FILE_FAILED;
    // The length is found by moving to the end, so the saved position has to be restored. If that
    // fails the length is withheld, because the caller's position is lost.
    if (Seek(position, TRANSFER_SEEK_BEGIN) < 0) return TRANSFER_FILE_FAILED;
    return length;
}

// Returns FALSE so that BOOL methods can return the call directly. Read and Write return
// TRANSFER_FILE_FAILED instead, as 0 would look like an empty read or write.
BOOL CTransferFile::Fail(int code, int systemError) {
    m_error = code;
    m_systemError = systemError;
    return FALSE;
}

BOOL CTransferFile::Succeed() {
    m_error = TRANSFER_FILE_OK;
    m_systemError = 0;
    return TRUE;
}

BOOL CTransferFile::CheckOpen() {
    return IsOpen() ? TRUE : Fail(TRANSFER_FILE_CLOSED, EBADF);
}
