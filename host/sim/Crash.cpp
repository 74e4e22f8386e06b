#include "Crash.h"

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "ExitStatus.h"
#include "Format.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <pthread.h>
#include <unistd.h>
#endif

namespace orvane_sim {

namespace {

// The faults a plug-in's code can end a process with, named as both
// systems name them. One row a kind; the same row for the POSIX signal and
// the Windows exception, so that both transcripts read alike.
struct FaultKind {
    const char* posix;
    const char* windows;
    const char* what;
};
const FaultKind kSegmentationFault = {"SIGSEGV", "EXCEPTION_ACCESS_VIOLATION",
                                      "a segmentation fault: it read, wrote or ran memory it may not"};
#if defined(_WIN32)
// Linux tells a stack overflow by no signal of its own: SIGSEGV names it.
const FaultKind kStackOverflow = {"SIGSEGV", "EXCEPTION_STACK_OVERFLOW", "a stack overflow"};
#endif
const FaultKind kBusError = {"SIGBUS", "EXCEPTION_DATATYPE_MISALIGNMENT", "a bus error: an access the memory cannot serve"};
const FaultKind kIntegerDivision = {"SIGFPE", "EXCEPTION_INT_DIVIDE_BY_ZERO", "an integer division by zero"};
const FaultKind kIntegerOverflow = {"SIGFPE", "EXCEPTION_INT_OVERFLOW", "an integer overflow that traps"};
const FaultKind kFloatDivision = {"SIGFPE", "EXCEPTION_FLT_DIVIDE_BY_ZERO",
                                  "a floating-point trap: a division by zero, with its trap enabled"};
const FaultKind kFloatOverflow = {"SIGFPE", "EXCEPTION_FLT_OVERFLOW", "a floating-point trap: an overflow"};
const FaultKind kFloatUnderflow = {"SIGFPE", "EXCEPTION_FLT_UNDERFLOW", "a floating-point trap: an underflow"};
const FaultKind kFloatInexact = {"SIGFPE", "EXCEPTION_FLT_INEXACT_RESULT", "a floating-point trap: an inexact result"};
const FaultKind kFloatInvalid = {"SIGFPE", "EXCEPTION_FLT_INVALID_OPERATION",
                                 "a floating-point trap: an invalid operation"};
const FaultKind kFloatOther = {"SIGFPE", "EXCEPTION_FLT_STACK_CHECK", "a floating-point trap"};
const FaultKind kIllegalInstruction = {"SIGILL", "EXCEPTION_ILLEGAL_INSTRUCTION", "an illegal instruction"};
const FaultKind kTrap = {"SIGTRAP", "EXCEPTION_BREAKPOINT", "a trap: a breakpoint instruction, or a compiler's trap"};
const FaultKind kAbort = {"SIGABRT", "abort()", "an abort: abort(), a failed assertion, or the C++ runtime ending the program"};

CrashSignal signalOf(const FaultKind& kind) {
    CrashSignal out;
    out.name = kind.posix;
    out.windows = kind.windows;
    out.what = kind.what;
    return out;
}

CrashReport gReport = nullptr;
void* gContext = nullptr;

void setReport(CrashReport report, void* context) {
    gReport = report;
    gContext = context;
}

}  // namespace

// ---------------------------------------------------------------- Text

CrashText& CrashText::add(const char* text) { return add(text, std::strlen(text)); }

CrashText& CrashText::add(const char* text, std::size_t length) {
    const std::size_t room = sizeof text_ - length_;
    const std::size_t n = length < room ? length : room;
    std::memcpy(text_ + length_, text, n);
    length_ += n;
    return *this;
}

CrashText& CrashText::addInteger(long long value) {
    char digits[24];
    std::size_t n = 0;
    unsigned long long m = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    do {
        digits[n++] = static_cast<char>('0' + m % 10);
        m /= 10;
    } while (m != 0);
    if (value < 0) add("-", 1);
    while (n > 0) add(&digits[--n], 1);
    return *this;
}

CrashText& CrashText::addHex(unsigned long value) {
    static const char kHex[] = "0123456789ABCDEF";
    char text[10] = {'0', 'x'};
    for (int i = 0; i < 8; ++i) text[9 - i] = kHex[(value >> (4 * i)) & 15];
    return add(text, sizeof text);
}

CrashText& CrashText::addSeconds(double seconds) {
    char text[orvane_host::kSecondsTextSize];
    const std::size_t n = orvane_host::writeSeconds(seconds, text);
    return n == 0 ? add("a time past 1e15 s") : add(text, n);
}

CrashText& CrashText::addSignal(const CrashSignal& signal) {
    if (signal.code != 0) return add("an exception that nothing handled, code ").addHex(signal.code);
    return add(signal.name).add(" (on Windows ").add(signal.windows).add("), ").add(signal.what);
}

void CrashText::writeLine(std::FILE* out) const {
    std::fwrite(text_, 1, length_, out);
    std::fputc('\n', out);
}

// ---------------------------------------------------------------- The handlers

namespace {

// What the report says, then the exit. A fault inside the report itself
// ends the process at once.
[[noreturn]] void crashed(CrashSignal signal) {
    static volatile std::sig_atomic_t reporting = 0;
    if (reporting++ == 0 && gReport) gReport(gContext, signal);
    _exit(kExitCrashed);
}

}  // namespace

#if defined(_WIN32)

namespace {

DWORD gThread = 0;
LPTOP_LEVEL_EXCEPTION_FILTER gPreviousFilter = nullptr;
void (*gPreviousAbort)(int) = SIG_DFL;

const FaultKind* kindOf(DWORD code) {
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return &kSegmentationFault;
    case EXCEPTION_STACK_OVERFLOW: return &kStackOverflow;
    case EXCEPTION_DATATYPE_MISALIGNMENT: return &kBusError;
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return &kIntegerDivision;
    case EXCEPTION_INT_OVERFLOW: return &kIntegerOverflow;
    case EXCEPTION_FLT_DIVIDE_BY_ZERO: return &kFloatDivision;
    case EXCEPTION_FLT_OVERFLOW: return &kFloatOverflow;
    case EXCEPTION_FLT_UNDERFLOW: return &kFloatUnderflow;
    case EXCEPTION_FLT_INEXACT_RESULT: return &kFloatInexact;
    case EXCEPTION_FLT_INVALID_OPERATION: return &kFloatInvalid;
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_STACK_CHECK: return &kFloatOther;
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION: return &kIllegalInstruction;
    case EXCEPTION_BREAKPOINT: return &kTrap;
    default: return nullptr;
    }
}

LONG WINAPI onException(EXCEPTION_POINTERS* pointers) {
    const DWORD code = pointers->ExceptionRecord->ExceptionCode;
    CrashSignal signal;
    if (const FaultKind* kind = kindOf(code)) {
        signal = signalOf(*kind);
    } else {
        signal.code = code;
    }
    signal.otherThread = GetCurrentThreadId() != gThread;
    crashed(signal);
}

// The C runtime's abort() raises SIGABRT, and exits with status 3 if
// nothing takes it: no exception.
void onAbort(int) {
    CrashSignal signal = signalOf(kAbort);
    signal.otherThread = GetCurrentThreadId() != gThread;
    crashed(signal);
}

}  // namespace

CrashGuard::CrashGuard(CrashReport report, void* context) {
    setReport(report, context);
    gThread = GetCurrentThreadId();
    gPreviousFilter = SetUnhandledExceptionFilter(onException);
    gPreviousAbort = std::signal(SIGABRT, onAbort);
}

CrashGuard::~CrashGuard() {
    SetUnhandledExceptionFilter(gPreviousFilter);
    std::signal(SIGABRT, gPreviousAbort);
    setReport(nullptr, nullptr);
}

#else

namespace {

const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
struct sigaction gPrevious[kSignalCount];
pthread_t gThread;
// A handler's own stack: a plug-in that overflows its stack leaves none.
alignas(16) char gStack[64 * 1024];
stack_t gPreviousStack;

const FaultKind& kindOf(int signal, int code) {
    switch (signal) {
    case SIGBUS: return kBusError;
    case SIGILL: return kIllegalInstruction;
    case SIGTRAP: return kTrap;
    case SIGABRT: return kAbort;
    case SIGFPE:
        switch (code) {
        case FPE_INTDIV: return kIntegerDivision;
        case FPE_INTOVF: return kIntegerOverflow;
        case FPE_FLTDIV: return kFloatDivision;
        case FPE_FLTOVF: return kFloatOverflow;
        case FPE_FLTUND: return kFloatUnderflow;
        case FPE_FLTRES: return kFloatInexact;
        case FPE_FLTINV: return kFloatInvalid;
        default: return kFloatOther;
        }
    default: return kSegmentationFault;
    }
}

void onSignal(int number, siginfo_t* info, void*) {
    // A report that hangs (on a lock the crash left held) still ends.
    alarm(10);
    CrashSignal signal = signalOf(kindOf(number, info ? info->si_code : 0));
    signal.otherThread = !pthread_equal(pthread_self(), gThread);
    crashed(signal);
}

}  // namespace

CrashGuard::CrashGuard(CrashReport report, void* context) {
    setReport(report, context);
    gThread = pthread_self();
    stack_t stack = {};
    stack.ss_sp = gStack;
    stack.ss_size = sizeof gStack;
    sigaltstack(&stack, &gPreviousStack);
    struct sigaction action = {};
    action.sa_sigaction = onSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &action, &gPrevious[i]);
}

CrashGuard::~CrashGuard() {
    for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &gPrevious[i], nullptr);
    sigaltstack(&gPreviousStack, nullptr);
    setReport(nullptr, nullptr);
}

#endif

}  // namespace orvane_sim
