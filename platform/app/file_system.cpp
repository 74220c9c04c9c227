/*
 * Provides Windows-style file calls on top of POSIX, along with the base directories for settings,
 * data and the module. Failure comes back as a plain value, such as FALSE, 0,
 * INVALID_FILE_ATTRIBUTES or an empty result. The current directory and temporary path queries
 * share one rule for buffer lengths. Nothing is stored here between calls, but the current
 * directory belongs to the process, so changing it moves relative paths for every thread.
 */
#include "platform/app/file_system.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/app/clock.h"

namespace {

constexpr mode_t kDirectoryMode = 0777;  // narrowed by the user's umask
constexpr mode_t kFileMode = 0666;
constexpr std::size_t kTempPrefixLength = 3;
constexpr UINT kTempNumberMask = 0xFFFF;  // at most four hexadecimal digits
constexpr const char* kTempSuffix = ".TMP";
constexpr std::size_t kCopyBlockSize = 64 * 1024;

/// Copies text into a caller's buffer the way the path functions answer: the length without the
/// NUL, or the size needed with the NUL when the buffer is too small (then nothing is copied).
DWORD CopyPathOut(const std::string& text, DWORD bufferLength, char* buffer) {
    // "/tmp" has four characters: a buffer of 5 gets it and the answer is 4, while a buffer of 4
    // stays untouched and the answer is 5.
    if (!buffer || text.size() + 1 > bufferLength) return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

/// An environment variable naming a base directory; only absolute paths count.
std::string AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return std::string();
    return value;
}

std::string HomeDirectory() {
    return QDir::homePath().toStdString();
}

std::string JoinPath(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    if (directory.back() == '/') return directory + name;
    return directory + "/" + name;
}

std::string TempFileName(const char* directory, const char* prefix, UINT number) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%X", number & kTempNumberMask);
    // Only the prefix is cut: "download" with number 0x1A2B gives "dow1A2B.TMP".
    std::string name = prefix ? std::string(prefix).substr(0, kTempPrefixLength) : std::string();
    return JoinPath(directory, name + digits + kTempSuffix);
}

/// Creates path exclusively; true when this call made it.
bool CreateNewFile(const std::string& path) {
    // O_EXCL makes the check and the creation one step, so two processes cannot both claim a name.
    // On failure errno tells GetTempFileName whether the name was taken.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool CopyContents(int from, int to) {
    char block[kCopyBlockSize];
    for (;;) {
        ssize_t got = ::read(from, block, sizeof block);
        if (got == 0) return true;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may take less than it was given: if 4096 of 65536 bytes go out, the next round
        // starts at offset 4096 with 61440 left.
        for (ssize_t done = 0; done < got;) {
            ssize_t put = ::write(to, block + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) return false;
            done += put;
        }
    }
}

}  // namespace

DWORD GetCurrentDirectory(DWORD bufferLength, char* buffer) {
    // With a null buffer and size 0, glibc's getcwd allocates what the path needs, to be released
    // with free.
    char* current = ::getcwd(nullptr, 0);
    if (!current) return 0;
    std::string text(current);
    std::free(current);
    return CopyPathOut(text, bufferLength, buffer);
}

BOOL SetCurrentDirectory(const char* path) {
    return path && ::chdir(path) == 0 ? TRUE : FALSE;
}

BOOL CreateDirectory(const char* path, const void* /*securityAttributes*/) {
    return path && path[0] && ::mkdir(path, kDirectoryMode) == 0 ? TRUE : FALSE;
}

DWORD GetFileAttributes(const char* path) {
    struct stat info {};
    // stat follows symbolic links, so a link is described by its target and a dangling one counts
    // as not found.
    if (!path || ::stat(path, &info) != 0) return INVALID_FILE_ATTRIBUTES;
    if (S_ISDIR(info.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
    return ::access(path, W_OK) == 0 ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

BOOL DeleteFile(const char* path) {
    struct stat info {};
    // lstat looks at the link itself, so a symbolic link to a directory is removed as a link while
    // a real directory is refused.
    if (!path || ::lstat(path, &info) != 0 || S_ISDIR(info.st_mode)) return FALSE;
    return ::unlink(path) == 0 ? TRUE : FALSE;
}

BOOL CopyFile(const char* existingPath, const char* newPath, BOOL failIfExists) {
    if (!existingPath || !newPath) return FALSE;
    if (failIfExists && ::access(newPath, F_OK) == 0) return FALSE;
    int from = ::open(existingPath, O_RDONLY | O_CLOEXEC);
    if (from < 0) return FALSE;
    // The data goes to a temporary name beside the target, so the final step stays within one
    // directory and newPath does not show a half-written copy.
    std::string partial = std::string(newPath) + ".partXXXXXX";
    int to = ::mkostemp(partial.data(), O_CLOEXEC);
    if (to < 0) {
        ::close(from);
        return FALSE;
    }
    bool copied = CopyContents(from, to);
    ::close(from);
    // close is called first so that it runs even after a failed copy; an error it reports also
    // fails the copy.
    copied = ::close(to) == 0 && copied;
    // the temporary file is private (0600); the copy gets the usual permissions
    mode_t mask = ::umask(0);
    ::umask(mask);
    // With a umask of 022 the mode becomes 0644.
    copied = copied && ::chmod(partial.c_str(), kFileMode & ~mask) == 0;
    // link fails if newPath has appeared since the first check, whereas rename replaces it. link
    // also leaves the temporary name in place, which the unlink afterwards removes.
    if (copied && failIfExists)
        copied = ::link(partial.c_str(), newPath) == 0;
    else if (copied)
        copied = ::rename(partial.c_str(), newPath) == 0;
    ::unlink(partial.c_str());
    return copied ? TRUE : FALSE;
}

DWORD GetTempPath(DWORD bufferLength, char* buffer) {
    std::string directory = AbsoluteFromEnvironment("TMPDIR");
    if (directory.empty()) directory = "/tmp";
    if (directory.back() != '/') directory += '/';
    return CopyPathOut(directory, bufferLength, buffer);
}

UINT GetTempFileName(const char* directory, const char* prefix, UINT unique, char* tempFileName) {
    if (!tempFileName) return 0;
    tempFileName[0] = '\0';
    if (!directory) return 0;
    std::string path;
    UINT number = unique & kTempNumberMask;
    // A given number only forms the name; no file is created or looked for.
    if (unique != 0) {
        path = TempFileName(directory, prefix, number);
    } else {
        // start somewhere different each time, then walk the numbers until one is free
        UINT start = (static_cast<UINT>(GetClockTime()) ^ static_cast<UINT>(::getpid())) & kTempNumberMask;
        bool created = false;
        for (UINT step = 0; step < kTempNumberMask && !created; ++step) {
            // From start 0xFFFE the numbers run 0xFFFF, 1, 2 and so on; the loop's 0xFFFF steps
            // try each number once.
            number = (start + step) % kTempNumberMask + 1;  // 1 .. 0xFFFF: 0 means failure
            path = TempFileName(directory, prefix, number);
            if (path.size() >= MAX_PATH) return 0;
            created = CreateNewFile(path);
            // Only a taken name is worth another number; an error such as a missing directory ends
            // the search.
            if (!created && errno != EEXIST) return 0;
        }
        if (!created) return 0;
    }
    if (path.size() >= MAX_PATH) {
        if (unique == 0) ::unlink(path.c_str());
        return 0;
    }
    // No size is passed in, so the caller's buffer must hold MAX_PATH characters, NUL included.
    std::memcpy(tempFileName, path.c_str(), path.size() + 1);
    return unique != 0 ? unique : number;
}

std::vector<FoundFile> FindFiles(const char* directory, const char* pattern) {
    std::vector<FoundFile> found;
    if (!directory || !pattern) return found;
    DIR* dir = ::opendir(directory[0] ? directory : ".");
    if (!dir) return found;
    while (dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        // Without FNM_PERIOD, "*" also matches names that begin with a dot.
        if (::fnmatch(pattern, entry->d_name, FNM_CASEFOLD) != 0) continue;
        FoundFile file;
        file.name = entry->d_name;
        struct stat info {};
        // An entry that stat cannot read, such as a dangling link, is still listed, with
        // FoundFile's defaults.
        if (::stat(JoinPath(directory, file.name).c_str(), &info) == 0) {
            file.isDirectory = S_ISDIR(info.st_mode) ? TRUE : FALSE;
            if (!file.isDirectory) file.size = static_cast<std::uint64_t>(info.st_size);
        }
        found.push_back(file);
    }
    ::closedir(dir);
    return found;
}

std::string GetConfigHome() {
    std::string home = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
    return home.empty() ? JoinPath(HomeDirectory(), ".config") : home;
}

std::string GetDataHome() {
    std::string home = AbsoluteFromEnvironment("XDG_DATA_HOME");
    return home.empty() ? JoinPath(HomeDirectory(), ".local/share") : home;
}

std::string GetDefaultInstallPath() {
    return JoinPath(GetDataHome(), "zelto");
}

std::string GetModuleDirectory() {
    Dl_info info{};
    // an address inside this very file: it is linked into whatever the module's code is part of
    if (dladdr(reinterpret_cast<void*>(&GetModuleDirectory), &info) == 0 || info.dli_fname == nullptr)
        return {};
    char resolved[PATH_MAX];
    if (realpath(info.dli_fname, resolved) == nullptr) return {};
    std::string path = resolved;
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
