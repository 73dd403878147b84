/*
 * Implements the host's operating-system side: environment variables read as UTF-8, the executable
 * and per-user data folder, path conversion to and from UTF-8, German reasons for error codes, and
 * file reads and writes that refuse folders, pipes and devices. Each function has a Windows branch
 * built on wide-character calls and handles and a POSIX branch built on descriptors. Reads go
 * through readRegularFile with a byte cap; writes go through writeWholeFile or replaceFileDurably,
 * which writes a temporary file, syncs it and renames it over the target. Every failure ends as
 * text from fileErrorText, so callers only pass `error` on.
 */
#include "commands/paths.hpp"

#include "shell/text.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace meridal::host {

#ifdef _WIN32
namespace {
// The first call measures the wide length and the second fills the buffer; empty input returns at
// once because a zero-length conversion reports failure instead of an empty result.
std::wstring widen(std::string_view s) {
    if (s.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
    std::wstring w(std::size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), w.data(), n);
    return w;
}
// The measuring call uses WC_ERR_INVALID_CHARS, so an unpaired surrogate gives n <= 0 and an empty
// string; the second call runs only after that check has passed.
std::string narrow(std::wstring_view w) {
    if (w.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string s(std::size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}
// The system's message for `code`, with trailing line breaks removed so the page can add its own
// punctuation; "Fehler <code>" when the system has no message.
std::string lastErrorText(DWORD code) {
    wchar_t* buf = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
    std::string s = buf ? narrow(buf) : "Fehler " + std::to_string(code);
    if (buf) LocalFree(buf);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}
}  // namespace
#endif

std::optional<std::string> SystemEnvironment::variable(const char* name) const {
#ifdef _WIN32
    std::wstring wname = widen(name);
    // With a zero-size buffer the call returns the needed size including the terminator; 0 means
    // the variable is absent.
    DWORD n = GetEnvironmentVariableW(wname.c_str(), nullptr, 0);
    if (n == 0) return std::nullopt;
    std::wstring w(n, L'\0');
    n = GetEnvironmentVariableW(wname.c_str(), w.data(), n);
    // The second call returns the characters copied without the terminator, so the resize drops
    // the trailing zero.
    w.resize(n);
    // Unpaired surrogates do not convert: such a value is not valid text.
    int check = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
    // An empty value skips the check, since converting zero characters would report failure; it
    // becomes "".
    if (!w.empty() && check <= 0) return std::nullopt;
    return narrow(w);
#else
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    std::string s(v);
    // A value that fails validUtf8 counts as absent, matching the Windows branch.
    if (!validUtf8(s)) return std::nullopt;
    return s;
#endif
}

fs::path SystemEnvironment::tempDir() const {
    std::error_code ec;
    fs::path p = fs::temp_directory_path(ec);
    // Falls back to "/tmp" whenever the library cannot name a temporary folder, on every platform.
    return ec ? fs::path("/tmp") : p;
}

std::optional<fs::path> SystemEnvironment::executablePath(std::string& error) const {
#ifdef _WIN32
    // 32768 wide characters is the longest extended-length path; n excludes the terminator.
    std::wstring buf(32768, L'\0');
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), DWORD(buf.size()));
    if (n == 0) {
        error = "Programmordner nicht ermittelbar (" + lastErrorText(GetLastError()) + ")";
        return std::nullopt;
    }
    buf.resize(n);
    return fs::path(buf);
#else
    std::error_code ec;
    // Reads the /proc link of the running process; where that link cannot be read, the error
    // branch is taken.
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        error = "Programmordner nicht ermittelbar (" + ec.message() + ")";
        return std::nullopt;
    }
    return p;
#endif
}

// Takes the first usable base for the platform, otherwise the temporary folder, then appends
// MERIDAL_APP_ID. Example on Linux: XDG_DATA_HOME unset and HOME=/home/u gives
// /home/u/.local/share/MERIDAL_APP_ID.
fs::path appDataFolder(const Environment& env) {
    fs::path base;
#ifdef _WIN32
    if (auto v = env.variable("APPDATA"); v && !v->empty()) base = pathFromUtf8(*v);
    else if (auto h = env.variable("USERPROFILE"); h && !h->empty()) base = pathFromUtf8(*h) / "AppData" / "Roaming";
#elif defined(__APPLE__)
    if (auto h = env.variable("HOME"); h && !h->empty()) base = fs::path(*h) / "Library" / "Application Support";
#else
    // A relative XDG_DATA_HOME is ignored and HOME is tried next.
    if (auto v = env.variable("XDG_DATA_HOME"); v && !v->empty() && fs::path(*v).is_absolute()) base = *v;
    else if (auto h = env.variable("HOME"); h && !h->empty()) base = fs::path(*h) / ".local" / "share";
#endif
    if (base.empty()) base = env.tempDir();
    return base / MERIDAL_APP_ID;
}


fs::path pathFromUtf8(std::string_view s) {
#ifdef _WIN32
    // On Windows the UTF-8 text passes through UTF-16; on POSIX the bytes go into the path as they
    // are.
    return fs::path(widen(s));
#else
    return fs::path(std::string(s));
#endif
}

std::string pathToUtf8(const fs::path& p) {
#ifdef _WIN32
    // A Windows path holding an unpaired surrogate does not convert and comes back as "".
    return narrow(p.native());
#else
    return p.native();
#endif
}

namespace {

std::string sizeText(std::uint64_t bytes) {
    // Whole megabytes, rounded up, with German thousands separators.
    const std::string digits = std::to_string((bytes + (1u << 20) - 1) >> 20);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A dot goes before every group of three digits counted from the right: "1234" becomes
        // "1.234".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += '.';
        out += digits[i];
    }
    return out + " MB";
}

std::string tooLargeText(std::uint64_t size, std::uint64_t limit) {
    return "Die Datei ist zu groß (" + sizeText(size) + ", höchstens " + sizeText(limit) + ")";
}

// Shared by both platform branches so a folder or special file at a path yields the same words
// everywhere.
const char* kFolderAtPath = "Am Speicherort liegt ein Ordner statt einer Datei";
const char* kSpecialAtPath = "Am Speicherort liegt keine gewöhnliche Datei";

}  // namespace

std::string fileErrorText(const std::error_code& ec, FileOp op) {
#ifndef _WIN32
    // std::filesystem reports POSIX errors in either category with errno values.
    if (ec.category() == std::generic_category() || ec.category() == std::system_category())
        return fileErrorText(ec.value(), op);
    return "Dateisystemfehler (" + ec.message() + ")";
#else
    // On Windows the value is read as a system error code, whatever the category.
    return fileErrorText(ec.value(), op);
#endif
}

#ifdef _WIN32
std::string fileErrorText(int code, FileOp op) {
    switch (DWORD(code)) {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return "Datenträger voll";
        case ERROR_WRITE_PROTECT: return "Datenträger schreibgeschützt";
        case ERROR_ACCESS_DENIED:
            return op == FileOp::Write ? "Keine Schreibberechtigung für den Ordner" : "Keine Leseberechtigung für die Datei";
        case ERROR_PATH_NOT_FOUND:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_INVALID_DRIVE: return "Ordner nicht gefunden";
        // For a write the file itself would be created, so a missing file means a missing folder.
        case ERROR_FILE_NOT_FOUND: return op == FileOp::Write ? "Ordner nicht gefunden" : "Datei nicht gefunden";
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return "Die Datei ist von einem anderen Programm geöffnet";
        // CREATE_NEW on the temporary file fails with these codes when another save created it in
        // the meantime, hence this wording.
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return "Ein anderer Speichervorgang läuft gerade";
        case ERROR_FILENAME_EXCED_RANGE: return "Pfad zu lang";
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: return "Nicht genügend Arbeitsspeicher";
        default: return "Dateisystemfehler (" + lastErrorText(DWORD(code)) + ")";
    }
}
#else
std::string fileErrorText(int code, FileOp op) {
    switch (code) {
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
            return "Datenträger voll";
        case EROFS: return "Datenträger schreibgeschützt";
        case EACCES:
        case EPERM:
            return op == FileOp::Write ? "Keine Schreibberechtigung für den Ordner" : "Keine Leseberechtigung für die Datei";
        // O_CREAT creates the file itself, so ENOENT on a write means a missing folder.
        case ENOENT: return op == FileOp::Write ? "Ordner nicht gefunden" : "Datei nicht gefunden";
        case ENOTDIR: return "Ein Teil des Pfads ist kein Ordner";
        case EISDIR: return kFolderAtPath;
        case ENXIO:
        case ENODEV: return kSpecialAtPath;
        case ENAMETOOLONG: return "Pfad zu lang";
        // O_EXCL on the temporary file fails with EEXIST when another save created it in the
        // meantime.
        case EEXIST: return "Ein anderer Speichervorgang läuft gerade";
        case EIO: return "Ein-/Ausgabefehler des Datenträgers";
        case EMFILE:
        case ENFILE: return "Zu viele geöffnete Dateien";
        case ENOMEM: return "Nicht genügend Arbeitsspeicher";
        case EFBIG: return "Die Datei ist zu groß für den Datenträger";
        default: return "Dateisystemfehler (" + std::string(std::strerror(code)) + ")";
    }
}
#endif

#ifdef _WIN32
namespace {
// Closes the handle on every return path; setting `h` back to INVALID_HANDLE_VALUE prevents a
// second close.
struct Handle {
    HANDLE h = INVALID_HANDLE_VALUE;
    ~Handle() {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
};
}  // namespace

FileRead readRegularFile(const fs::path& p, std::uint64_t maxBytes) {
    FileRead r;
    Handle f;
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open; pipes and devices are
    // recognised by their type before anything is read.
    f.h = CreateFileW(p.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f.h == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
            r.status = ReadStatus::Missing;
            return r;
        }
        std::error_code ec;
        // Opening a folder fails with access denied, so a folder check picks the clearer message.
        r.error = (code == ERROR_ACCESS_DENIED && fs::is_directory(p, ec)) ? kFolderAtPath : fileErrorText(int(code), FileOp::Read);
        return r;
    }
    // Pipes, consoles and other devices report another type and are refused before any read.
    if (GetFileType(f.h) != FILE_TYPE_DISK) {
        r.error = kSpecialAtPath;
        return r;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(f.h, &size)) {
        r.error = fileErrorText(int(GetLastError()), FileOp::Read);
        return r;
    }
    // The size is checked before reading, so a file over the limit is never loaded.
    if (std::uint64_t(size.QuadPart) > maxBytes) {
        r.error = tooLargeText(std::uint64_t(size.QuadPart), maxBytes);
        return r;
    }
    r.data.reserve(std::size_t(size.QuadPart));
    char buf[1 << 16];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(f.h, buf, sizeof buf, &got, nullptr)) {
            r.error = fileErrorText(int(GetLastError()), FileOp::Read);
            r.data.clear();
            return r;
        }
        // A successful read of zero bytes marks the end of the file.
        if (got == 0) break;
        // The limit is checked again on each chunk; `data` is cleared so a failed read never hands
        // back part of a file.
        if (r.data.size() + got > maxBytes) {  // grew while being read
            r.error = tooLargeText(r.data.size() + got, maxBytes);
            r.data.clear();
            return r;
        }
        r.data.append(buf, got);
    }
    r.status = ReadStatus::Ok;
    return r;
}

namespace {
bool writeHandle(HANDLE h, std::string_view data, bool sync, std::string& error) {
    std::size_t off = 0;
    while (off < data.size()) {
        // WriteFile takes a DWORD count, so at most 1 GiB goes per call; a shorter `written`
        // continues from `off`.
        DWORD chunk = DWORD(std::min<std::size_t>(data.size() - off, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(h, data.data() + off, chunk, &written, nullptr)) {
            error = fileErrorText(int(GetLastError()), FileOp::Write);
            return false;
        }
        off += written;
    }
    if (sync && !FlushFileBuffers(h)) {
        error = fileErrorText(int(GetLastError()), FileOp::Write);
        return false;
    }
    return true;
}
}  // namespace

bool writeWholeFile(const fs::path& p, std::string_view data, bool sync, std::string& error) {
    Handle f;
    // Share mode 0 keeps others out while writing; CREATE_ALWAYS truncates an existing file.
    f.h = CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f.h == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        std::error_code ec;
        error = (code == ERROR_ACCESS_DENIED && fs::is_directory(p, ec)) ? kFolderAtPath : fileErrorText(int(code), FileOp::Write);
        return false;
    }
    if (GetFileType(f.h) != FILE_TYPE_DISK) {
        error = kSpecialAtPath;
        return false;
    }
    return writeHandle(f.h, data, sync, error);
}

bool replaceFileDurably(const fs::path& target, const fs::path& temp, std::string_view data, std::string& error) {
    std::error_code ec;
    // symlink_status looks at a link itself, so links pass; when the status cannot be read, both
    // checks are skipped.
    const auto st = fs::symlink_status(target, ec);
    if (!ec && fs::is_directory(st)) {
        error = kFolderAtPath;
        return false;
    }
    if (!ec && fs::exists(st) && !fs::is_regular_file(st) && !fs::is_symlink(st)) {
        error = kSpecialAtPath;
        return false;
    }
    // The result is ignored: a missing temporary file is the usual case.
    DeleteFileW(temp.c_str());  // a stale one from an interrupted save
    {
        Handle f;
        f.h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (f.h == INVALID_HANDLE_VALUE) {
            error = fileErrorText(int(GetLastError()), FileOp::Write);
            return false;
        }
        // The handle is closed before DeleteFileW because it was opened without delete sharing;
        // clearing `h` keeps the destructor from closing it twice.
        if (!writeHandle(f.h, data, true, error)) {
            CloseHandle(f.h);
            f.h = INVALID_HANDLE_VALUE;
            DeleteFileW(temp.c_str());
            return false;
        }
    }
    // Another program (a virus scanner, a backup agent) may briefly hold the target open.
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
        const DWORD code = GetLastError();
        if ((code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION) || attempt >= 20) {
            error = fileErrorText(int(code), FileOp::Write);
            DeleteFileW(temp.c_str());
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
}
#else
namespace {
// Closes on early returns; close() clears `fd` first so the destructor never closes the same
// number again.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    // Closes now and reports a deferred write error (NFS, quotas) that close reveals.
    bool close(std::string& error) {
        const int f = fd;
        fd = -1;
        // EINTR from close is not reported as a failure.
        if (::close(f) != 0 && errno != EINTR) {
            error = fileErrorText(errno, FileOp::Write);
            return false;
        }
        return true;
    }
};

// Refuses anything but a regular file on an open descriptor; clears O_NONBLOCK again.
bool requireRegular(int fd, struct stat& st, std::string& error) {
    if (::fstat(fd, &st) != 0) {
        error = fileErrorText(errno, FileOp::Read);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        error = kFolderAtPath;
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = kSpecialAtPath;
        return false;
    }
    // O_NONBLOCK was needed only for opening; it is cleared so reads and writes on the regular
    // file behave normally. When F_GETFL fails the flags are left alone.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return true;
}

bool writeAll(int fd, std::string_view data, std::string& error) {
    std::size_t off = 0;
    // Short writes continue from `off`; an interrupted call is repeated.
    while (off < data.size()) {
        const ssize_t n = ::write(fd, data.data() + off, data.size() - off);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = fileErrorText(errno, FileOp::Write);
            return false;
        }
        off += std::size_t(n);
    }
    return true;
}
}  // namespace

FileRead readRegularFile(const fs::path& p, std::uint64_t maxBytes) {
    FileRead r;
    Fd f;
    // O_NONBLOCK: opening a FIFO without a writer must not wait; the kind is checked next.
    f.fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (f.fd < 0) {
        // Only ENOENT counts as missing; ENOTDIR and every other error end as Failed with a
        // reason.
        if (errno == ENOENT) r.status = ReadStatus::Missing;
        else r.error = fileErrorText(errno, FileOp::Read);
        return r;
    }
    struct stat st {};
    if (!requireRegular(f.fd, st, r.error)) return r;
    // st_size is checked before reading, as in the Windows branch.
    if (std::uint64_t(st.st_size) > maxBytes) {
        r.error = tooLargeText(std::uint64_t(st.st_size), maxBytes);
        return r;
    }
    r.data.reserve(std::size_t(st.st_size));
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(f.fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            r.error = fileErrorText(errno, FileOp::Read);
            r.data.clear();
            return r;
        }
        if (n == 0) break;
        // Same per-chunk limit as on Windows; a file growing past it is dropped entirely.
        if (r.data.size() + std::size_t(n) > maxBytes) {  // grew while being read
            r.error = tooLargeText(r.data.size() + std::size_t(n), maxBytes);
            r.data.clear();
            return r;
        }
        r.data.append(buf, std::size_t(n));
    }
    r.status = ReadStatus::Ok;
    return r;
}

bool writeWholeFile(const fs::path& p, std::string_view data, bool sync, std::string& error) {
    Fd f;
    // A FIFO without a reader answers ENXIO at once instead of blocking the caller.
    f.fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (f.fd < 0) {
        error = fileErrorText(errno, FileOp::Write);
        return false;
    }
    struct stat st {};
    // O_TRUNC has already emptied a regular file by the time a write fails, so a failed write can
    // leave it shorter.
    if (!requireRegular(f.fd, st, error) || !writeAll(f.fd, data, error)) return false;
    if (sync && ::fsync(f.fd) != 0) {
        error = fileErrorText(errno, FileOp::Write);
        return false;
    }
    // Called even without `sync`, so a deferred write error that close reveals still fails the
    // write.
    return f.close(error);
}

bool replaceFileDurably(const fs::path& target, const fs::path& temp, std::string_view data, std::string& error) {
    // Never replace a folder or a special file that someone put where the data file belongs.
    struct stat tst {};
    // lstat looks at a link itself: a link passes, and the rename later replaces the link, not the
    // file it points to.
    const bool targetExists = ::lstat(target.c_str(), &tst) == 0;
    if (targetExists && S_ISDIR(tst.st_mode)) {
        error = kFolderAtPath;
        return false;
    }
    if (targetExists && !S_ISREG(tst.st_mode) && !S_ISLNK(tst.st_mode)) {
        error = kSpecialAtPath;
        return false;
    }
    // A stale temporary file (an interrupted save) goes first; the new one is created
    // exclusively and never through a link.
    if (::unlink(temp.c_str()) != 0 && errno != ENOENT) {
        const int err = errno;
        struct stat st {};
        // Unlinking a folder fails, so lstat tells a folder at the temporary path apart from other
        // errors.
        error = (::lstat(temp.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ? kFolderAtPath : fileErrorText(err, FileOp::Write);
        return false;
    }
    Fd f;
    // O_EXCL fails with EEXIST when a concurrent save recreated the file after the unlink;
    // O_NOFOLLOW refuses a link planted there.
    f.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
    if (f.fd < 0) {
        error = fileErrorText(errno, FileOp::Write);
        return false;
    }
    // Keep the permissions the team gave the shared file.
    struct stat old {};
    // stat follows a link, so the permission bits come from the file it points to; a failing
    // fchmod is ignored.
    if (targetExists && ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(f.fd, old.st_mode & 07777);
    bool ok = writeAll(f.fd, data, error);
    if (ok && ::fsync(f.fd) != 0) {
        error = fileErrorText(errno, FileOp::Write);
        ok = false;
    }
    std::string closeError;
    // A close error is reported only when nothing failed before, so `error` keeps the first cause.
    if (!f.close(closeError) && ok) {
        error = closeError;
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename replaces the target in one step; it needs `temp` on the same file system, hence
    // beside the target.
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        error = fileErrorText(errno, FileOp::Write);
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself lives in the folder: sync it so the new name survives a power loss.
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}
#endif

}  // namespace meridal::host
