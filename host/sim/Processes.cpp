#include "Processes.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace orvane_sim {

#if defined(_WIN32)

namespace {

// One argument as the C runtime's command-line reader gives it back: in
// quotes when it holds a blank or a quote, or is empty; a quote escaped,
// and the backslashes before a quote (or the closing one) doubled.
std::string quoted(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

HANDLE openForChild(const std::string& path) {
    SECURITY_ATTRIBUTES inherit = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

std::string lastError() { return "Windows error " + std::to_string(static_cast<unsigned long>(GetLastError())); }

// How often a child is tried before its failure to start is said.
const int kStartAttempts = 5;

}  // namespace

std::string thisProgram() {
    char path[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    return n == 0 || n >= sizeof path ? std::string() : std::string(path, n);
}

unsigned long thisProcessId() { return GetCurrentProcessId(); }

int Processes::mostAtOnce() { return MAXIMUM_WAIT_OBJECTS; }

int Processes::start(const std::string& program, const std::vector<std::string>& arguments, const std::string& out,
                     const std::string& err, std::string* error) {
    std::string line = quoted(program);
    for (const std::string& argument : arguments) line += " " + quoted(argument);
    HANDLE outFile = openForChild(out);
    HANDLE errFile = openForChild(err);
    if (outFile == INVALID_HANDLE_VALUE || errFile == INVALID_HANDLE_VALUE) {
        *error = "cannot make " + out + " and " + err + ": " + lastError();
        if (outFile != INVALID_HANDLE_VALUE) CloseHandle(outFile);
        if (errFile != INVALID_HANDLE_VALUE) CloseHandle(errFile);
        return -1;
    }
    STARTUPINFOA startup;
    std::memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = outFile;
    startup.hStdError = errFile;
    PROCESS_INFORMATION process;
    std::vector<char> commandLine(line.begin(), line.end());
    commandLine.push_back('\0');
    // Starting several at once, process creation now and then fails for a
    // moment (wine under load answers ERROR_INTERNAL_ERROR): a failure that
    // does not say the program is missing or refused is tried again.
    BOOL started = FALSE;
    for (int attempt = 1;; ++attempt) {
        started = CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                 &startup, &process);
        if (started || attempt == kStartAttempts) break;
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_ACCESS_DENIED ||
            code == ERROR_BAD_EXE_FORMAT)
            break;
        Sleep(static_cast<DWORD>(20 * attempt));
    }
    const std::string why = started ? std::string() : lastError();
    CloseHandle(outFile);
    CloseHandle(errFile);
    if (!started) {
        *error = "cannot start " + program + ": " + why;
        return -1;
    }
    CloseHandle(process.hThread);
    running_.push_back(Child{started_, process.hProcess});
    return started_++;
}

Processes::Ended Processes::wait() {
    Ended ended;
    if (running_.empty()) return ended;
    std::vector<HANDLE> handles;
    for (const Child& child : running_) handles.push_back(static_cast<HANDLE>(child.handle));
    const DWORD which = WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE, INFINITE);
    if (which >= WAIT_OBJECT_0 + handles.size()) return ended;
    const std::size_t index = which - WAIT_OBJECT_0;
    DWORD code = 0;
    GetExitCodeProcess(handles[index], &code);
    CloseHandle(handles[index]);
    ended.number = running_[index].number;
    ended.status = static_cast<int>(code);
    running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(index));
    return ended;
}

Processes::~Processes() {
    for (const Child& child : running_) {
        WaitForSingleObject(static_cast<HANDLE>(child.handle), INFINITE);
        CloseHandle(static_cast<HANDLE>(child.handle));
    }
}

#else

namespace {

pid_t pidOf(void* handle) { return static_cast<pid_t>(reinterpret_cast<std::intptr_t>(handle)); }

}  // namespace

std::string thisProgram() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path);
    return n <= 0 || static_cast<std::size_t>(n) >= sizeof path ? std::string() : std::string(path, static_cast<std::size_t>(n));
}

unsigned long thisProcessId() { return static_cast<unsigned long>(getpid()); }

// Any number: a process is waited for by its id.
int Processes::mostAtOnce() { return 1 << 16; }

int Processes::start(const std::string& program, const std::vector<std::string>& arguments, const std::string& out,
                     const std::string& err, std::string* error) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int result = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        *error = "cannot start " + program + ": " + std::strerror(result);
        return -1;
    }
    running_.push_back(Child{started_, reinterpret_cast<void*>(static_cast<std::intptr_t>(pid))});
    return started_++;
}

Processes::Ended Processes::wait() {
    Ended ended;
    while (!running_.empty()) {
        int status = 0;
        const pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0) {
            if (errno == EINTR) continue;
            return ended;
        }
        for (std::size_t i = 0; i < running_.size(); ++i) {
            if (pidOf(running_[i].handle) != pid) continue;
            ended.number = running_[i].number;
            if (WIFEXITED(status)) ended.status = WEXITSTATUS(status);
            else if (WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
            running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(i));
            return ended;
        }
    }
    return ended;
}

Processes::~Processes() {
    for (const Child& child : running_) {
        int status = 0;
        waitpid(pidOf(child.handle), &status, 0);
    }
}

#endif

}  // namespace orvane_sim
