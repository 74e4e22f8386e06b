#include "PluginOutput.h"

#include <fcntl.h>

#include <cstdint>
#include <filesystem>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
// The sanitizers report to standard error; their reports must reach it.
extern "C" void __sanitizer_set_report_fd(void* fd);
#endif

namespace orvane_sim {

namespace {

// The two streams' buffers while the plug-ins run: outside any object, so
// that a stream never points into one that is gone.
alignas(16) char gOutBuffer[1 << 16];
alignas(16) char gErrBuffer[1 << 16];

#if defined(_WIN32)
long long fileSize(int fd) {
    LARGE_INTEGER size;
    return GetFileSizeEx(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &size) ? size.QuadPart : 0;
}
int duplicate(int fd) { return _dup(fd); }
void duplicateTo(int from, int to) { _dup2(from, to); }
void closeFd(int fd) { _close(fd); }
// Through the system's handle: the C runtime's _read stays at the end of a
// file once it met it, and this one grows.
long readFd(int fd, char* to, std::size_t size) {
    DWORD got = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), to, static_cast<DWORD>(size), &got, nullptr)) return -1;
    return static_cast<long>(got);
}
#else
long long fileSize(int fd) {
    struct stat info;
    return fstat(fd, &info) == 0 ? static_cast<long long>(info.st_size) : 0;
}
int duplicate(int fd) { return dup(fd); }
void duplicateTo(int from, int to) { dup2(from, to); }
void closeFd(int fd) { close(fd); }
long readFd(int fd, char* to, std::size_t size) { return static_cast<long>(read(fd, to, size)); }
#endif

// A file of our own that a stream goes to: the descriptor to write it
// with (appending) and one to read it from the start. It is gone once both
// are closed, also if the process ends on a crash.
bool makeFile(int* writer, int* reader) {
#if defined(_WIN32)
    char folder[MAX_PATH + 1], name[MAX_PATH + 1];
    if (!GetTempPathA(sizeof folder, folder) || !GetTempFileNameA(folder, "ovs", 0, name)) return false;
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const DWORD flags = FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE;
    HANDLE w = CreateFileA(name, GENERIC_WRITE, share, nullptr, OPEN_EXISTING, flags, nullptr);
    HANDLE r = CreateFileA(name, GENERIC_READ, share, nullptr, OPEN_EXISTING, flags, nullptr);
    if (w == INVALID_HANDLE_VALUE || r == INVALID_HANDLE_VALUE) {
        if (w != INVALID_HANDLE_VALUE) CloseHandle(w);
        if (r != INVALID_HANDLE_VALUE) CloseHandle(r);
        DeleteFileA(name);
        return false;
    }
    *writer = _open_osfhandle(reinterpret_cast<intptr_t>(w), _O_WRONLY | _O_APPEND | _O_BINARY);
    *reader = _open_osfhandle(reinterpret_cast<intptr_t>(r), _O_RDONLY | _O_BINARY);
    return *writer >= 0 && *reader >= 0;
#else
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "orvane-sim-output-XXXXXX").string();
    if (ec) pattern = "/tmp/orvane-sim-output-XXXXXX";
    *writer = mkstemp(pattern.data());
    if (*writer < 0) return false;
    *reader = open(pattern.c_str(), O_RDONLY | O_CLOEXEC);
    unlink(pattern.c_str());
    if (*reader < 0 || fcntl(*writer, F_SETFL, O_APPEND) != 0) {
        closeFd(*writer);
        if (*reader >= 0) closeFd(*reader);
        return false;
    }
    return true;
#endif
}

std::FILE* openSaved(int saved, bool lineBuffered) {
    const int fd = duplicate(saved);
    std::FILE* stream = fd < 0 ? nullptr : fdopen(fd, "wb");
    if (stream && lineBuffered) std::setvbuf(stream, nullptr, _IOLBF, BUFSIZ);
    if (stream && !lineBuffered) std::setvbuf(stream, nullptr, _IONBF, 0);
    return stream;
}

}  // namespace

bool PluginOutput::capture(int fd, std::FILE* stream, char* buffer, Stream* s) {
    int writer = -1;
    if (!makeFile(&writer, &s->reader)) return false;
    std::fflush(stream);
    s->saved = duplicate(fd);
    duplicateTo(writer, fd);
    closeFd(writer);
#if defined(_WIN32)
    // A plug-in's own C runtime takes the system's handle of the stream.
    SetStdHandle(fd == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
#endif
    std::setvbuf(stream, buffer, _IOFBF, sizeof gOutBuffer);
    return true;
}

void PluginOutput::release(int fd, Stream* s) {
    std::FILE* stream = fd == 1 ? stdout : stderr;
    std::fflush(stream);
    std::setvbuf(stream, nullptr, _IONBF, 0);
    if (s->saved >= 0) {
        duplicateTo(s->saved, fd);
#if defined(_WIN32)
        SetStdHandle(fd == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
#endif
        closeFd(s->saved);
    }
    if (s->reader >= 0) closeFd(s->reader);
    *s = Stream{};
}

bool PluginOutput::begin() {
    if (active_) return true;
    std::fflush(stdout);
    std::fflush(stderr);
    if (!capture(1, stdout, gOutBuffer, &out_)) return false;
    if (!capture(2, stderr, gErrBuffer, &err_)) {
        release(1, &out_);
        return false;
    }
#if defined(_WIN32)
    const bool terminal = false;
#else
    const bool terminal = isatty(out_.saved) != 0;
#endif
    transcript_ = openSaved(out_.saved, terminal);
    messages_ = openSaved(err_.saved, false);
    if (!transcript_ || !messages_) {
        if (transcript_) std::fclose(transcript_);
        if (messages_) std::fclose(messages_);
        release(2, &err_);
        release(1, &out_);
        transcript_ = stdout;
        messages_ = stderr;
        return false;
    }
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(err_.saved)));
#endif
    active_ = true;
    return true;
}

void PluginOutput::end() {
    if (!active_) return;
    active_ = false;
    std::fclose(transcript_);
    std::fclose(messages_);
    transcript_ = stdout;
    messages_ = stderr;
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(2)));
#endif
    release(2, &err_);
    release(1, &out_);
}

bool PluginOutput::grew() const {
    return active_ && (fileSize(out_.reader) > out_.taken || fileSize(err_.reader) > err_.taken);
}

namespace {

template <typename Each>
void readAll(int fd, char* chunk, std::size_t size, Each each) {
    for (;;) {
        const long n = readFd(fd, chunk, size);
        if (n <= 0) return;
        each(chunk, static_cast<std::size_t>(n));
    }
}

}  // namespace

void PluginOutput::take(std::string* out, std::string* err) {
    if (!active_) return;
    std::fflush(stdout);
    std::fflush(stderr);
    char chunk[4096];
    readAll(out_.reader, chunk, sizeof chunk, [this, out](const char* bytes, std::size_t n) {
        out->append(bytes, n);
        out_.taken += static_cast<long long>(n);
    });
    readAll(err_.reader, chunk, sizeof chunk, [this, err](const char* bytes, std::size_t n) {
        err->append(bytes, n);
        err_.taken += static_cast<long long>(n);
    });
}

void PluginOutput::takeAtCrash(Sink sink, void* context) {
    if (!active_) return;
    std::fflush(stdout);
    std::fflush(stderr);
    static char chunk[4096];
    readAll(out_.reader, chunk, sizeof chunk, [&](const char* bytes, std::size_t n) { sink(context, false, bytes, n); });
    readAll(err_.reader, chunk, sizeof chunk, [&](const char* bytes, std::size_t n) { sink(context, true, bytes, n); });
}

}  // namespace orvane_sim
