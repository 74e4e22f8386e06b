// A plug-in of ours that crashes on purpose, in the call and the way the
// scenario asks for, so that orvane-sim's report of a crash can be seen on
// every platform: the transcript up to the crash, then the line naming the
// plug-in, its call and the signal.
//
// It reads what to do from the setup file of Resources/plugins/Orvane/
// (the scenario's ini lines), one line "crash WHERE HOW":
//   WHERE  start, enable, disable, stop, message (103, the airport-loaded
//          message), loop (its flight loop, at its 30th call, logging the
//          same line at every call before), created-loop (a loop of
//          XPLMCreateFlightLoop, after the flight model), hotkey (F8),
//          command (orvane/tests/crashy/crash), loop-command (its loop
//          runs that command), menu (Plugins > Crashy > Crash), reader and
//          writer (the accessors of orvane/tests/crashy/value)
//   HOW    segv (a write to a string literal, memory that is only read),
//          abort (abort()), fpe (an integer division by zero; AArch64 has
//          no trap for it), fptrap (a floating-point division by zero with
//          its trap enabled, on x86_64)
// Built with CRASHY_AT_LOAD, it crashes with a write to a string literal
// in a static initializer, as the library is loaded.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "XplmMore.h"

namespace {

char gWhere[32] = "";
char gHow[32] = "";

void say(const char* text) {
    XPLMDebugString("Crashy - ");
    XPLMDebugString(text);
    XPLMDebugString("\n");
}

// A string literal lives in memory the system maps read-only.
const char* const kReadOnly = "read-only";
// Both volatile: a compiler turns 1 / x into a comparison, which never traps.
volatile int gZero = 0, gOne = 1;

void crash(const char* how) {
    if (std::strcmp(how, "abort") == 0) std::abort();
#if defined(__x86_64__)
    if (std::strcmp(how, "fptrap") == 0) {
        // The division-by-zero exception unmasked in MXCSR (bit 9): SSE's
        // division by zero then traps.
        unsigned csr = 0;
        asm volatile("stmxcsr %0" : "=m"(csr));
        csr &= ~(1u << 9);
        asm volatile("ldmxcsr %0" : : "m"(csr));
        volatile float zero = 0.0f, one = 1.0f;
        volatile float quotient = one / zero;
        (void)quotient;
        return;
    }
#endif
    if (std::strcmp(how, "fpe") == 0) {
        volatile int quotient = gOne / gZero;
        (void)quotient;
        return;
    }
    volatile char* text = const_cast<char*>(kReadOnly);
    text[0] = 'X';
}

// Crashes if the scenario asked for it here; says so first, in its log and
// on standard error, where the line is still in the C library's buffer
// when it crashes.
void maybeCrash(const char* where) {
    if (std::strcmp(gWhere, where) != 0) return;
    char text[100];
    std::snprintf(text, sizeof text, "crashing in %s (%s)", where, gHow);
    say(text);
    std::fprintf(stderr, "Crashy: %s\n", text);
    crash(gHow);
}

#if defined(CRASHY_AT_LOAD)
struct CrashAtLoad {
    CrashAtLoad() { crash("segv"); }
} gCrashAtLoad;
#endif

// The next word of `file` into `word` (at most 31 characters); false at its end.
bool readWord(std::FILE* file, char* word) {
    int c = std::fgetc(file);
    while (c == ' ' || c == '\t' || c == '\r' || c == '\n') c = std::fgetc(file);
    int n = 0;
    for (; c != EOF && c != ' ' && c != '\t' && c != '\r' && c != '\n'; c = std::fgetc(file))
        if (n < 31) word[n++] = static_cast<char>(c);
    word[n] = '\0';
    return n > 0;
}

void readInstruction() {
    XPLMEnableFeature("XPLM_USE_NATIVE_PATHS", 1);
    char path[700];
    XPLMGetSystemPath(path);
    if (std::strlen(path) + 40 < sizeof path) std::strcat(path, "Resources/plugins/Orvane/Orvane.ini");
    gWhere[0] = gHow[0] = '\0';
    if (std::FILE* file = std::fopen(path, "rb")) {
        char word[32];
        if (!readWord(file, word) || std::strcmp(word, "crash") != 0 || !readWord(file, gWhere) || !readWord(file, gHow))
            gWhere[0] = gHow[0] = '\0';
        std::fclose(file);
    }
    char text[120];
    std::snprintf(text, sizeof text, "will crash in %s (%s)", gWhere[0] ? gWhere : "nothing", gHow[0] ? gHow : "-");
    say(text);
    std::fputs("Crashy: started\n", stdout);
}

constexpr char kF8 = 0x77;  // X-Plane's virtual key F8
int gCalls = 0;
int gValue = 7;
XPLMCommandRef gCommand = nullptr;
XPLMFlightLoopID gCreated = nullptr;
XPLMHotKeyID gHotKey = nullptr;
XPLMDataRef gDataRef = nullptr;
XPLMMenuID gMenu = nullptr;

float loop(float, float, int, void*) {
    ++gCalls;
    if (std::strcmp(gWhere, "loop") == 0) say("the flight loop, a frame more");
    if (gCalls == 30) {
        maybeCrash("loop");
        if (std::strcmp(gWhere, "loop-command") == 0) XPLMCommandOnce(gCommand);
    }
    return -1.0f;
}

float created(float, float, int, void*) {
    maybeCrash("created-loop");
    return 0.5f;
}

void hotKey(void*) { maybeCrash("hotkey"); }

int handler(XPLMCommandRef, XPLMCommandPhase phase, void*) {
    if (phase == xplm_CommandBegin) {
        maybeCrash("command");
        maybeCrash("loop-command");
    }
    return 1;
}

void menuPicked(void*, void*) { maybeCrash("menu"); }

int readValue(void*) {
    maybeCrash("reader");
    return gValue;
}

void writeValue(void*, int value) {
    maybeCrash("writer");
    gValue = value;
}

}  // namespace

ORVANE_EXPORT int XPluginStart(char* outName, char* outSig, char* outDesc) {
    std::strcpy(outName, "Crashy");
    std::strcpy(outSig, "orvane.tests.crashy");
    std::strcpy(outDesc, "crashes where it is told to");
    readInstruction();
    maybeCrash("start");
    XPLMRegisterFlightLoopCallback(loop, -1.0f, nullptr);
    XPLMCreateFlightLoop_t params;
    params.structSize = sizeof params;
    params.phase = xplm_FlightLoop_Phase_AfterFlightModel;
    params.callbackFunc = created;
    params.refcon = nullptr;
    gCreated = XPLMCreateFlightLoop(&params);
    XPLMScheduleFlightLoop(gCreated, 0.5f, 1);
    gHotKey = XPLMRegisterHotKey(kF8, xplm_DownFlag, "crashy key", hotKey, nullptr);
    gCommand = XPLMCreateCommand("orvane/tests/crashy/crash", "Crashy: crash");
    XPLMRegisterCommandHandler(gCommand, handler, 1, nullptr);
    gDataRef = XPLMRegisterDataAccessor("orvane/tests/crashy/value", xplmType_Int, 1, readValue, writeValue, nullptr,
                                        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
    const int item = XPLMAppendMenuItem(XPLMFindPluginsMenu(), "Crashy", nullptr, 0);
    gMenu = XPLMCreateMenu("Crashy", XPLMFindPluginsMenu(), item, menuPicked, nullptr);
    XPLMAppendMenuItem(gMenu, "Crash", nullptr, 0);
    return 1;
}

ORVANE_EXPORT void XPluginStop(void) {
    maybeCrash("stop");
    XPLMUnregisterFlightLoopCallback(loop, nullptr);
    XPLMDestroyFlightLoop(gCreated);
    XPLMUnregisterHotKey(gHotKey);
    XPLMUnregisterCommandHandler(gCommand, handler, 1, nullptr);
    XPLMUnregisterDataAccessor(gDataRef);
    XPLMDestroyMenu(gMenu);
}

ORVANE_EXPORT int XPluginEnable(void) {
    maybeCrash("enable");
    return 1;
}

ORVANE_EXPORT void XPluginDisable(void) { maybeCrash("disable"); }

ORVANE_EXPORT void XPluginReceiveMessage(XPLMPluginID, int inMessage, void*) {
    if (inMessage == XPLM_MSG_AIRPORT_LOADED) maybeCrash("message");
}
