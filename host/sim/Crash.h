// A plug-in whose code crashes takes X-Plane down with it. In orvane-sim it
// ends the run too, but not silently: the transcript so far is written out,
// then one line naming the plug-in, the call it was in and the signal, and
// the program exits with a status of its own (ExitStatus.h).
//
// CrashGuard catches what ends a process: on Linux the signals, for
// lin.xpl and the Mac plug-ins' code (run in this process) alike; on
// Windows an exception that nothing handled, and the C runtime's abort.
// It hands each to a report that must not allocate (the heap may be what
// the plug-in broke, and its lock held), then exits.
#ifndef ORVANE_SIM_CRASH_H
#define ORVANE_SIM_CRASH_H

#include <cstddef>
#include <cstdio>
#include <string>

namespace orvane_sim {

// What ended the process, in the same words on every system: the POSIX
// signal, what the same fault is called on Windows, and what it means.
struct CrashSignal {
    const char* name = "";     // "SIGSEGV"
    const char* windows = "";  // "EXCEPTION_ACCESS_VIOLATION"
    const char* what = "";     // "a segmentation fault: ..."
    // An exception of Windows' that the table does not know: its code.
    unsigned long code = 0;
    // Raised in another thread than the one the host calls plug-ins on
    // (a thread a plug-in started itself).
    bool otherThread = false;
};

using CrashReport = void (*)(void* context, const CrashSignal& signal);

// Installs the handlers for its life; one guard at a time, on the thread
// that calls the plug-ins.
class CrashGuard {
public:
    CrashGuard(CrashReport report, void* context);
    ~CrashGuard();
    CrashGuard(const CrashGuard&) = delete;
    CrashGuard& operator=(const CrashGuard&) = delete;
};

// Text built into a fixed buffer, without allocating: a report's line.
// What does not fit is cut.
class CrashText {
public:
    CrashText& add(const char* text);
    CrashText& add(const std::string& text) { return add(text.data(), text.size()); }
    CrashText& add(const char* text, std::size_t length);
    CrashText& addInteger(long long value);
    CrashText& addHex(unsigned long value);  // 0x and eight digits
    CrashText& addSeconds(double seconds);
    // The signal as a line says it: "SIGSEGV (on Windows
    // EXCEPTION_ACCESS_VIOLATION), a segmentation fault: ...".
    CrashText& addSignal(const CrashSignal& signal);
    void clear() { length_ = 0; }
    const char* data() const { return text_; }
    std::size_t size() const { return length_; }
    void writeLine(std::FILE* out) const;

private:
    char text_[4096];
    std::size_t length_ = 0;
};

}  // namespace orvane_sim

#endif  // ORVANE_SIM_CRASH_H
