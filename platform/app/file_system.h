#pragma once
// Files and directories as the module's code calls them, over POSIX. Paths are POSIX paths ("/"
// separators, no drive letters); the per-user directories follow the XDG base directory rules.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/wnd/win_types.h"

/// The size of the path buffers the code passes to the path functions below.
inline constexpr DWORD MAX_PATH = 260;

/// GetFileAttributes: the path does not exist (or cannot be examined).
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
/// GetFileAttributes: the file is not writable by this user.
inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
/// GetFileAttributes: the path is a directory.
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
/// GetFileAttributes: a plain writable file.
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

/// Copies the current directory into buffer. Returns its length without the NUL; when the buffer
/// is too small, copies nothing and returns the size needed including the NUL; 0 on failure.
DWORD GetCurrentDirectory(DWORD bufferLength, char* buffer);
/// Changes the current directory; FALSE when it does not exist or cannot be entered.
BOOL SetCurrentDirectory(const char* path);

/// Creates one directory (its parent must exist). FALSE when it exists already or cannot be made.
/// The security argument is accepted for the callers' sake and ignored.
BOOL CreateDirectory(const char* path, const void* securityAttributes = nullptr);
/// The kind of a path: FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_NORMAL or FILE_ATTRIBUTE_READONLY;
/// INVALID_FILE_ATTRIBUTES when there is nothing at the path.
DWORD GetFileAttributes(const char* path);
/// Removes a file (not a directory); FALSE when there is none or it cannot be removed.
BOOL DeleteFile(const char* path);
/// Copies a file, replacing an existing target unless failIfExists is set. The copy is written
/// under a temporary name and renamed, so a failed copy never leaves a partial target.
BOOL CopyFile(const char* existingPath, const char* newPath, BOOL failIfExists);

/// Copies the directory for temporary files ($TMPDIR, else /tmp), with a final "/", into buffer.
/// Returns the length as GetCurrentDirectory does.
DWORD GetTempPath(DWORD bufferLength, char* buffer);
/// Makes a temporary file name in directory: the first three characters of prefix, one to four
/// upper-case hexadecimal digits and ".TMP". With unique 0 a free number is searched and the file
/// is created empty (no other process can take the same name); otherwise the name is made from
/// unique and nothing is created. tempFileName must hold MAX_PATH characters. Returns the number
/// used, 0 on failure (tempFileName then holds an empty text).
UINT GetTempFileName(const char* directory, const char* prefix, UINT unique, char* tempFileName);

/// One directory entry found by FindFiles.
struct FoundFile {
    std::string name;          ///< the entry's name without its directory
    std::uint64_t size = 0;    ///< size in bytes (0 for a directory)
    BOOL isDirectory = FALSE;  ///< the entry is a directory
};
/// The entries of directory whose names match pattern ("*" any run, "?" one character, letter case
/// ignored), in the order the file system returns them; "." and ".." are left out. Empty when the
/// directory cannot be read.
std::vector<FoundFile> FindFiles(const char* directory, const char* pattern);

/// $XDG_CONFIG_HOME when it is an absolute path, else the home directory's ".config".
std::string GetConfigHome();
/// $XDG_DATA_HOME when it is an absolute path, else the home directory's ".local/share".
std::string GetDataHome();
/// The directory of the file the running code was loaded from: the shared module it is built into,
/// or the program it is linked with. Empty when it cannot be told.
std::string GetModuleDirectory();
/// The default installation path of the module: GetDataHome() + "/zelto" (not created here).
std::string GetDefaultInstallPath();
