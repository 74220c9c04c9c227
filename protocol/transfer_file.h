#pragma once
// The file being sent or received: a thin class over a POSIX file descriptor. When an operation
// fails, its code stays in the error field with the system's errno next to it; after a failed
// open or create the object is closed.

#include <cstddef>
#include <cstdint>

#include "platform/wnd/win_types.h"

/// Open modes: the access in the low bits, a share mode beside it.
inline constexpr int OF_READ = 0x0;
inline constexpr int OF_WRITE = 0x1;
inline constexpr int OF_READWRITE = 0x2;
/// Others may not read the file while it is open. POSIX has no share modes: accepted, not enforced.
inline constexpr int OF_SHARE_DENY_READ = 0x30;

/// Seek origins.
enum : int { TRANSFER_SEEK_BEGIN = 0, TRANSFER_SEEK_CURRENT = 1, TRANSFER_SEEK_END = 2 };

/// The error field's codes.
enum : int {
    TRANSFER_FILE_OK = 0,
    TRANSFER_FILE_CLOSED = 1,        ///< write (read, seek) on a closed file
    TRANSFER_FILE_ALREADY_OPEN = 2,  ///< open or create while a file is open
    TRANSFER_FILE_OPEN_FAILED = 3,   ///< the file is missing, unreadable or a directory
    TRANSFER_FILE_CREATE_FAILED = 4,
    TRANSFER_FILE_READ_FAILED = 5,
    TRANSFER_FILE_WRITE_FAILED = 6,
    TRANSFER_FILE_SEEK_FAILED = 7,
    TRANSFER_FILE_CLOSE_FAILED = 8,  ///< what was written may not have reached the disk
};

/// What Read, Write, Seek, Tell and GetLength return on failure.
inline constexpr int TRANSFER_FILE_FAILED = -1;
/// The path field: the name of the open file, cut to 127 characters.
inline constexpr std::size_t TRANSFER_FILE_PATH_SIZE = 128;

class CTransferFile {
public:
    CTransferFile() = default;
    CTransferFile(const CTransferFile&) = delete;
    CTransferFile& operator=(const CTransferFile&) = delete;
    /// Closes the file when open.
    virtual ~CTransferFile();

    /// TRUE while a file is open.
    virtual BOOL IsOpen() const;
    /// Opens the existing file at path with an open mode (OF_READ, OF_WRITE or OF_READWRITE, with a
    /// share mode). FALSE when a file is open already (TRANSFER_FILE_ALREADY_OPEN) or the file
    /// cannot be opened (TRANSFER_FILE_OPEN_FAILED).
    virtual BOOL Open(const char* path, int mode);
    /// Creates the file at path for reading and writing, or empties an existing one; attributes 0
    /// is a normal file, FILE_ATTRIBUTE_READONLY a read-only one. FALSE when a file is open already
    /// (TRANSFER_FILE_ALREADY_OPEN) or it cannot be created (TRANSFER_FILE_CREATE_FAILED).
    virtual BOOL Create(const char* path, int attributes);
    /// Closes the file when open and clears the path; on a closed object it only clears the path
    /// (the error code stays). FALSE when closing reported an error.
    virtual BOOL Close();
    /// Reads up to count bytes from the current position: the number read (0 at the end), or
    /// TRANSFER_FILE_FAILED.
    virtual int Read(void* buffer, int count);
    /// Writes count bytes at the current position: the number written, or TRANSFER_FILE_FAILED
    /// (a closed file: TRANSFER_FILE_CLOSED, nothing written).
    virtual int Write(const void* buffer, int count);
    /// Moves the position from an origin (TRANSFER_SEEK_*): the new position, or TRANSFER_FILE_FAILED.
    virtual std::int64_t Seek(std::int64_t offset, int origin);
    /// The current position, or TRANSFER_FILE_FAILED.
    virtual std::int64_t Tell();
    /// TRUE when the position is at the end of the file; FALSE when it is not or the file is closed.
    virtual BOOL IsEOF();
    /// The length of the file, leaving the position where it was; TRANSFER_FILE_FAILED on failure.
    virtual std::int64_t GetLength();

    /// The code of the last operation, TRANSFER_FILE_OK when it succeeded; a Close of a closed object
    /// leaves it as it was.
    int GetError() const { return m_error; }
    /// The system's error number of the last failure, 0 when there was none.
    int GetSystemError() const { return m_systemError; }
    /// The path given to the open or create of the open file; "" when closed.
    const char* GetPath() const { return m_path; }

private:
    BOOL Fail(int code, int systemError);
    BOOL Succeed();
    BOOL CheckOpen();

    int m_error = TRANSFER_FILE_OK;
    int m_systemError = 0;
    int m_handle = -1;  // a descriptor; 0 is a valid one, so -1 marks the closed file
    char m_path[TRANSFER_FILE_PATH_SIZE] = {};
};
