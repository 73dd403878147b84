#include "commands/paths.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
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
std::wstring widen(std::string_view s) {
    if (s.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
    std::wstring w(std::size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), w.data(), n);
    return w;
}
std::string narrow(std::wstring_view w) {
    if (w.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string s(std::size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}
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
    DWORD n = GetEnvironmentVariableW(wname.c_str(), nullptr, 0);
    if (n == 0) return std::nullopt;
    std::wstring w(n, L'\0');
    n = GetEnvironmentVariableW(wname.c_str(), w.data(), n);
    w.resize(n);
    // Unpaired surrogates do not convert: such a value is not valid text.
    int check = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
    if (!w.empty() && check <= 0) return std::nullopt;
    return narrow(w);
#else
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    std::string s(v);
    if (!isValidUtf8(s)) return std::nullopt;
    return s;
#endif
}

fs::path SystemEnvironment::tempDir() const {
    std::error_code ec;
    fs::path p = fs::temp_directory_path(ec);
    return ec ? fs::path("/tmp") : p;
}

std::optional<fs::path> SystemEnvironment::executablePath(std::string& error) const {
#ifdef _WIN32
    std::wstring buf(32768, L'\0');
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), DWORD(buf.size()));
    if (n == 0) {
        error = lastErrorText(GetLastError());
        return std::nullopt;
    }
    buf.resize(n);
    return fs::path(buf);
#else
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    return p;
#endif
}

fs::path appDataFolder(const Environment& env) {
    fs::path base;
#ifdef _WIN32
    if (auto v = env.variable("APPDATA"); v && !v->empty()) base = pathFromUtf8(*v);
    else if (auto h = env.variable("USERPROFILE"); h && !h->empty()) base = pathFromUtf8(*h) / "AppData" / "Roaming";
#elif defined(__APPLE__)
    if (auto h = env.variable("HOME"); h && !h->empty()) base = fs::path(*h) / "Library" / "Application Support";
#else
    if (auto v = env.variable("XDG_DATA_HOME"); v && !v->empty() && fs::path(*v).is_absolute()) base = *v;
    else if (auto h = env.variable("HOME"); h && !h->empty()) base = fs::path(*h) / ".local" / "share";
#endif
    if (base.empty()) base = env.tempDir();
    return base / MERIDAL_APP_ID;
}

bool isValidUtf8(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) { ++i; continue; }
        int len;
        unsigned cp;
        if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
        else return false;
        if (i + std::size_t(len) > n) return false;
        for (int k = 1; k < len; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + std::size_t(k)]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and values beyond U+10FFFF are not UTF-8.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)) return false;
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += std::size_t(len);
    }
    return true;
}

fs::path pathFromUtf8(std::string_view s) {
#ifdef _WIN32
    return fs::path(widen(s));
#else
    return fs::path(std::string(s));
#endif
}

std::string pathToUtf8(const fs::path& p) {
#ifdef _WIN32
    return narrow(p.native());
#else
    return p.native();
#endif
}

std::optional<std::string> readWholeFile(const fs::path& p, std::string& error) {
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    std::string data;
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    if (size > 0) {
        data.resize(static_cast<std::size_t>(size));
        in.seekg(0);
        in.read(data.data(), size);
    }
    if (in.bad()) {
        error = "Lesefehler";
        return std::nullopt;
    }
    return data;
}

#ifdef _WIN32
bool writeWholeFile(const fs::path& p, std::string_view data, bool sync, std::string& error) {
    HANDLE h = CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = lastErrorText(GetLastError());
        return false;
    }
    std::size_t off = 0;
    while (off < data.size()) {
        DWORD chunk = DWORD(std::min<std::size_t>(data.size() - off, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(h, data.data() + off, chunk, &written, nullptr)) {
            error = lastErrorText(GetLastError());
            CloseHandle(h);
            return false;
        }
        off += written;
    }
    if (sync && !FlushFileBuffers(h)) {
        error = lastErrorText(GetLastError());
        CloseHandle(h);
        return false;
    }
    CloseHandle(h);
    return true;
}

bool replaceFileDurably(const fs::path& target, const fs::path& temp, std::string_view data, std::string& error) {
    if (!writeWholeFile(temp, data, true, error)) return false;
    // Another program (a virus scanner, a backup agent) may briefly hold the target open.
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
        const DWORD code = GetLastError();
        if ((code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION) || attempt >= 20) {
            error = lastErrorText(code);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
}
#else
namespace {
bool writeAll(int fd, std::string_view data, std::string& error) {
    std::size_t off = 0;
    while (off < data.size()) {
        const ssize_t n = ::write(fd, data.data() + off, data.size() - off);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            return false;
        }
        off += std::size_t(n);
    }
    return true;
}
}  // namespace

bool writeWholeFile(const fs::path& p, std::string_view data, bool sync, std::string& error) {
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    bool ok = writeAll(fd, data, error);
    if (ok && sync && ::fsync(fd) != 0) {
        error = std::strerror(errno);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        error = std::strerror(errno);
        ok = false;
    }
    return ok;
}

bool replaceFileDurably(const fs::path& target, const fs::path& temp, std::string_view data, std::string& error) {
    if (!writeWholeFile(temp, data, true, error)) return false;
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        error = std::strerror(errno);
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
