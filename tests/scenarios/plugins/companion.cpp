// A plug-in of our own that behaves as an aircraft's scripts do in X-Plane's
// scripting plug-in, beside Orvane in the aircraft's plugins folder:
// - it asks for native paths, and lists its scripts folder as a scripting
//   plug-in does, both ways: a name a call and all at once; it runs each
//   script each way found (it reads the file), and publishes its length in
//   kestrine/companion/a_name_a_call/NAME and .../all_at_once/NAME;
// - it finds Orvane's datarefs and commands, at its enable and again when
//   the flight begins (Orvane may load after it);
// - a flight loop it creates copies kestrine/doors/ramp_door_transit into a
//   writable dataref of its own, kestrine/companion/ramp_copy, each frame;
// - one second after the airport-loaded message, a second flight loop fires
//   kestrine/doors/ramp_door_toggle;
// - its command kestrine/companion/open_bomb_door fires
//   kestrine/doors/bomb_door_open, and its menu item
//   Plugins > Kestrine companion > Open the bomb door fires that command;
// - its command kestrine/companion/write_ramp writes Orvane's read-only ramp
//   dataref, which the host refuses: a fault of this plug-in's;
// - when the flight begins, its scripts use X-Plane's own datarefs (an int,
//   a float, a double, arrays of ints, floats and of two dimensions, bytes)
//   and fire one of X-Plane's commands, as a real aircraft's do: each name
//   it finds it reports with its types and writability, each it does not
//   as "used but not defined", as a scripting plug-in warns; it writes each
//   one (a read-only one too, which X-Plane ignores) and reads them back;
//   one name it looks for is in no list of X-Plane's; its command
//   kestrine/companion/report_xplane reads them all again;
// - its command kestrine/companion/break_script breaks a script for 300
//   frames: the copying flight loop writes the script's error and its
//   traceback's line to the log and the error to standard error at each;
// - it checks that XPLMGetMyID answers its own id in all its code, and says
//   at its stop whether it did.
// It says what it does in the log, with "Companion - ". Like a real
// scripting plug-in it imports many more of X-Plane's operations than it
// calls at once: all are bound when it loads.
#include <cstdio>
#include <cstring>

#include "XplmMore.h"

#if LIN
// Linked with the C library alone: the C++ runtime and the math library come
// from the host process, as for a plug-in linked with gcc.
#include <cmath>
#include <string>
#endif

namespace {

XPLMPluginID gMe = XPLM_NO_PLUGIN_ID;
int gOtherIds = 0;
const char* gFirstOther = nullptr;

// Every callback of this plug-in runs as this plug-in.
void checkId(const char* where) {
    if (XPLMGetMyID() == gMe) return;
    if (gOtherIds++ == 0) gFirstOther = where;
}

// X-Plane's log takes text in pieces; a line ends at its line feed.
void say(const char* text) {
    XPLMDebugString("Companion - ");
    XPLMDebugString(text);
    XPLMDebugString("\n");
}

// Orvane's, found by name.
XPLMDataRef gRamp = nullptr;
XPLMCommandRef gRampToggle = nullptr, gBombOpen = nullptr;
// Its own.
XPLMDataRef gCopyRef = nullptr;
int gCopy = 0;
XPLMCommandRef gOpenBomb = nullptr, gWriteRamp = nullptr, gReportXPlane = nullptr, gBreakScript = nullptr;
int gBrokenFrames = 0;
XPLMFlightLoopID gCopyLoop = nullptr, gTimer = nullptr;
XPLMMenuID gMenu = nullptr;
char gFolder[512] = "";

// The operations it imports whether it calls them now or not; read as they
// are at start-up, so that no compiler drops one.
const void* const volatile kImported[] = {
    reinterpret_cast<const void*>(&XPLMGetSystemPath), reinterpret_cast<const void*>(&XPLMRegisterHotKey),
    reinterpret_cast<const void*>(&XPLMUnregisterHotKey), reinterpret_cast<const void*>(&XPLMGetHotKeyInfo),
    reinterpret_cast<const void*>(&XPLMRegisterFlightLoopCallback),
    reinterpret_cast<const void*>(&XPLMUnregisterFlightLoopCallback), reinterpret_cast<const void*>(&XPLMCommandBegin),
    reinterpret_cast<const void*>(&XPLMCommandEnd), reinterpret_cast<const void*>(&XPLMFindPluginBySignature),
    reinterpret_cast<const void*>(&XPLMSendMessageToPlugin), reinterpret_cast<const void*>(&XPLMIsDataRefGood),
    reinterpret_cast<const void*>(&XPLMGetDatad), reinterpret_cast<const void*>(&XPLMSetDatad),
    reinterpret_cast<const void*>(&XPLMGetDatavi), reinterpret_cast<const void*>(&XPLMSetDatavi),
    reinterpret_cast<const void*>(&XPLMGetDatavf), reinterpret_cast<const void*>(&XPLMSetDatavf),
    reinterpret_cast<const void*>(&XPLMGetDatab), reinterpret_cast<const void*>(&XPLMSetDatab),
    reinterpret_cast<const void*>(&XPLMSetDataf),
};

// ---- Its dataref, an int that reads as a float too

int readCopy(void*) {
    checkId("the dataref's int reader");
    return gCopy;
}
void writeCopy(void*, int value) {
    checkId("the dataref's int writer");
    gCopy = value;
}
float readCopyFloat(void*) {
    checkId("the dataref's float reader");
    return static_cast<float>(gCopy);
}

// ---- Its flight loops

float copyRamp(float, float, int, void*) {
    checkId("the copying flight loop");
    gCopy = XPLMGetDatai(gRamp);  // 0 while Orvane's dataref is not found
    if (gBrokenFrames > 0) {
        --gBrokenFrames;
        say("lights.lua:12: attempt to index a nil value (global 'beacon')");
        say("  lights.lua:12: in function 'update'");
        std::fprintf(stderr, "lights.lua:12: attempt to index a nil value\n");
    }
    return -1.0f;
}

// Milliseconds of a time in seconds, without the math library.
long milliseconds(float seconds) { return static_cast<long>(seconds * 1000.0f + 0.5f); }

float timerFired(float, float, int, void*) {
    checkId("the timer");
    char text[200];
    std::snprintf(text, sizeof text, "the timer, %ld ms after the start: ramp_door_toggle",
                  milliseconds(XPLMGetElapsedTime()));
    say(text);
    XPLMCommandOnce(gRampToggle);
    return 0.0f;
}

// ---- Its commands and menu

int openBomb(XPLMCommandRef, XPLMCommandPhase phase, void*) {
    checkId("the open_bomb_door handler");
    if (phase == xplm_CommandBegin) XPLMCommandOnce(gBombOpen);
    return 1;
}

int writeRamp(XPLMCommandRef, XPLMCommandPhase phase, void*) {
    checkId("the write_ramp handler");
    if (phase == xplm_CommandBegin) XPLMSetDatai(gRamp, 50);
    return 1;
}

void menuPicked(void*, void* item) {
    checkId("the menu handler");
    if (std::strcmp(static_cast<const char*>(item), "bomb") == 0) XPLMCommandOnce(gOpenBomb);
}

// ---- What it finds

void findOrvane() {
    if (!gRamp) gRamp = XPLMFindDataRef("kestrine/doors/ramp_door_transit");
    if (!gRampToggle) gRampToggle = XPLMFindCommand("kestrine/doors/ramp_door_toggle");
    if (!gBombOpen) gBombOpen = XPLMFindCommand("kestrine/doors/bomb_door_open");
    char text[200];
    std::snprintf(text, sizeof text, "Orvane's ramp dataref %s (types %d), ramp_door_toggle %s, bomb_door_open %s",
                  gRamp ? "found" : "not found", XPLMGetDataRefTypes(gRamp), gRampToggle ? "found" : "not found",
                  gBombOpen ? "found" : "not found");
    say(text);
}

bool endsWith(const char* text, const char* end) {
    const std::size_t n = std::strlen(text), m = std::strlen(end);
    return n >= m && std::strcmp(text + n - m, end) == 0;
}

// The plug-in's own folder: its .xpl's, or the one above a platform folder.
void findFolder() {
    char path[512] = "";
    XPLMGetPluginInfo(XPLMGetMyID(), nullptr, path, nullptr, nullptr);
    const char* separator = XPLMGetDirectorySeparator();
    char* last = std::strrchr(path, separator[0]);
    if (last) *last = '\0';
    last = std::strrchr(path, separator[0]);
    if (last && (endsWith(last + 1, "_x64") || std::strcmp(last + 1, "64") == 0)) *last = '\0';
    std::snprintf(gFolder, sizeof gFolder, "%s", path);
}

// ---- Its scripts

// A script the plug-in runs: here it reads the file the listing named and
// publishes its length in a dataref of its own, one for each script each
// way of listing found, kestrine/companion/<way>/<file>.
struct Script {
    char dataref[300];
    int bytes;
    XPLMDataRef ref;
};
constexpr int kWays = 2, kMostScripts = 8;
const char* const kWayNames[kWays] = {"a name a call", "all at once"};
const char* const kWayFolders[kWays] = {"a_name_a_call", "all_at_once"};
Script gScripts[kWays][kMostScripts];
int gScriptCount[kWays] = {};

int readScript(void* refcon) {
    checkId("a script's dataref");
    return static_cast<const Script*>(refcon)->bytes;
}

// Runs the file `name` of `folder` if it is a script; its line in `text`.
void runScript(int way, const char* folder, const char* name, char* text, std::size_t size) {
    if (!endsWith(name, ".lua") || gScriptCount[way] == kMostScripts) return;
    char path[900];
    std::snprintf(path, sizeof path, "%s%s%s", folder, XPLMGetDirectorySeparator(), name);
    int bytes = -1;
    if (std::FILE* file = std::fopen(path, "rb")) {
        bytes = 0;
        while (std::fgetc(file) != EOF) ++bytes;
        std::fclose(file);
    }
    Script& script = gScripts[way][gScriptCount[way]++];
    script.bytes = bytes;
    std::snprintf(script.dataref, sizeof script.dataref, "kestrine/companion/%s/%s", kWayFolders[way], name);
    script.ref = XPLMRegisterDataAccessor(script.dataref, xplmType_Int, 0, readScript, nullptr, nullptr, nullptr, nullptr,
                                          nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &script, nullptr);
    std::snprintf(text + std::strlen(text), size - std::strlen(text), "%s %s (%d bytes)",
                  gScriptCount[way] == 1 ? ":" : ",", name, bytes);
}

void sayScripts(int way, int names, const char* runs, const char* end) {
    char text[900];
    std::snprintf(text, sizeof text, "scripts, %s: %d names, %d scripts run%s%s", kWayNames[way], names,
                  gScriptCount[way], runs, end);
    say(text);
}

// Its scripts folder listed the two ways a scripting plug-in lists one: a
// name a call, with an index of one entry, from the next offset each time;
// and all at once, with a roomy buffer and index. And a folder that is not
// there.
void readScripts() {
    char folder[600];
    std::snprintf(folder, sizeof folder, "%s%sscripts", gFolder, XPLMGetDirectorySeparator());
    int total = 0, returned = 0, names = 0;
    char runs[600] = "";
    for (int first = 0; first < 64; ++first) {
        char name[300];
        char* entry = nullptr;
        const int all = XPLMGetDirectoryContents(folder, first, name, sizeof name, &entry, 1, &total, &returned);
        if (returned == 0 || !entry) break;
        ++names;
        runScript(0, folder, entry, runs, sizeof runs);
        if (all) break;
    }
    sayScripts(0, names, runs, "");

    static char buffer[4096];
    char* index[64];
    const int all = XPLMGetDirectoryContents(folder, 0, buffer, sizeof buffer, index, 64, &total, &returned);
    runs[0] = '\0';
    for (int i = 0; i < returned; ++i) runScript(1, folder, index[i], runs, sizeof runs);
    sayScripts(1, returned, runs, all == 1 && index[returned] == nullptr ? "" : ", and no end to the list");

    std::snprintf(folder, sizeof folder, "%s%sno_such_folder", gFolder, XPLMGetDirectorySeparator());
    char name[300];
    const int result = XPLMGetDirectoryContents(folder, 0, name, sizeof name, index, 4, &total, &returned);
    char text[300];
    std::snprintf(text, sizeof text, "a folder that is not there: result %d, %d names, index %s", result, returned,
                  index[0] ? "set" : "NULL");
    say(text);
}

void forgetScripts() {
    for (int way = 0; way < kWays; ++way) {
        for (int i = 0; i < gScriptCount[way]; ++i) XPLMUnregisterDataAccessor(gScripts[way][i].ref);
        gScriptCount[way] = 0;
    }
}

// The plug-ins loaded, as X-Plane lists them.
void listPlugins() {
    char text[600] = "plug-ins:";
    for (int i = 0; i < XPLMCountPlugins(); ++i) {
        const XPLMPluginID id = XPLMGetNthPlugin(i);
        char signature[256] = "";
        XPLMGetPluginInfo(id, nullptr, nullptr, signature, nullptr);
        std::snprintf(text + std::strlen(text), sizeof text - std::strlen(text), " %d %s (%s)", id, signature,
                      XPLMIsPluginEnabled(id) ? "enabled" : "disabled");
    }
    say(text);
}

// ---- X-Plane's own datarefs and commands, as its scripts use them

enum { kBeacon, kFlightTime, kLatitude, kLights, kPropDir, kTailNumber, kReversers, kNotListed, kXPlaneCount };
const char* const kXPlaneNames[kXPlaneCount] = {
    "sim/cockpit2/switches/beacon_on",                         // int, writable
    "sim/time/total_flight_time_sec",                          // float, writable
    "sim/flightmodel/position/latitude",                       // double, read-only
    "sim/cockpit2/switches/generic_lights_switch",             // float[128], writable
    "sim/aircraft/prop/acf_prop_dir",                          // int[8], read-only
    "sim/aircraft/view/acf_tailnum",                           // byte[40], writable
    "sim/flightmodel2/engines/thrust_reverser_deploy_ratio",   // float[8][2], read-only
    "sim/cockpit2/switches/no_such_switch",                    // in no list of X-Plane's
};
XPLMDataRef gXPlane[kXPlaneCount] = {};

// Thousandths of a value, for the log: the same text on every platform.
long thousandths(double value) { return static_cast<long>(value * 1000.0 + (value < 0 ? -0.5 : 0.5)); }

void reportXPlane() {
    char text[600];
    float lights[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    const int lightsRead = XPLMGetDatavf(gXPlane[kLights], lights, 1, 4);
    int dirs[2] = {-1, -1};
    XPLMGetDatavi(gXPlane[kPropDir], dirs, 0, 2);
    char tail[41] = "";
    const int tailRead = XPLMGetDatab(gXPlane[kTailNumber], tail, 0, 40);
    std::snprintf(text, sizeof text,
                  "X-Plane's: beacon_on %d, total_flight_time_sec %ld thousandths, latitude %ld thousandths "
                  "(as a float %ld), generic_lights_switch from 1: %d read, %ld %ld %ld %ld thousandths, "
                  "acf_prop_dir %d elements: %d %d, acf_tailnum %d bytes \"%s\", thrust_reverser_deploy_ratio %d elements",
                  XPLMGetDatai(gXPlane[kBeacon]), thousandths(XPLMGetDataf(gXPlane[kFlightTime])),
                  thousandths(XPLMGetDatad(gXPlane[kLatitude])), thousandths(XPLMGetDataf(gXPlane[kLatitude])),
                  lightsRead, thousandths(lights[0]), thousandths(lights[1]), thousandths(lights[2]),
                  thousandths(lights[3]), XPLMGetDatavi(gXPlane[kPropDir], nullptr, 0, 0), dirs[0], dirs[1], tailRead,
                  tail, XPLMGetDatavf(gXPlane[kReversers], nullptr, 0, 0));
    say(text);
}

int breakScript(XPLMCommandRef, XPLMCommandPhase phase, void*) {
    checkId("the break_script handler");
    if (phase == xplm_CommandBegin) gBrokenFrames = 300;
    return 1;
}

int reportXPlaneHandler(XPLMCommandRef, XPLMCommandPhase phase, void*) {
    checkId("the report_xplane handler");
    if (phase == xplm_CommandBegin) reportXPlane();
    return 1;
}

void useXPlane() {
    char text[300];
    for (int i = 0; i < kXPlaneCount; ++i) {
        gXPlane[i] = XPLMFindDataRef(kXPlaneNames[i]);
        if (!gXPlane[i]) {
            std::snprintf(text, sizeof text, "dataref %s is used but not defined", kXPlaneNames[i]);
        } else {
            std::snprintf(text, sizeof text, "%s: types %d, %s", kXPlaneNames[i], XPLMGetDataRefTypes(gXPlane[i]),
                          XPLMCanWriteDataRef(gXPlane[i]) ? "writable" : "read-only");
        }
        say(text);
    }
    // Each written as a script writes it; X-Plane ignores a write to a
    // read-only one (the latitude, the propellers' directions).
    XPLMSetDatai(gXPlane[kBeacon], 1);
    XPLMSetDataf(gXPlane[kFlightTime], 12.25f);
    XPLMSetDatad(gXPlane[kLatitude], 51.5);
    float lights[2] = {0.5f, 1.0f};
    XPLMSetDatavf(gXPlane[kLights], lights, 2, 2);
    int dirs[2] = {1, 1};
    XPLMSetDatavi(gXPlane[kPropDir], dirs, 0, 2);
    char tail[] = "N28OV";
    XPLMSetDatab(gXPlane[kTailNumber], tail, 0, sizeof tail);
    reportXPlane();
    // X-Plane's own command, and one that no list has.
    const char* const commands[] = {"sim/lights/beacon_lights_toggle", "sim/lights/no_such_toggle"};
    for (const char* name : commands) {
        if (XPLMCommandRef command = XPLMFindCommand(name)) {
            XPLMCommandOnce(command);
            std::snprintf(text, sizeof text, "ran X-Plane's command %s", name);
        } else {
            std::snprintf(text, sizeof text, "command %s is used but not defined", name);
        }
        say(text);
    }
}

void atTheAirport() {
    findOrvane();
    listPlugins();
    char file[256] = "", path[512] = "", text[900];
    XPLMGetNthAircraftModel(0, file, path);
    std::snprintf(text, sizeof text, "the user's aircraft: %s, %s", file, path);
    say(text);
    std::snprintf(text, sizeof text, "the clock: running %ld ms, frame %ld us, network %ld ms, replay %d",
                  milliseconds(XPLMGetDataf(XPLMFindDataRef("sim/time/total_running_time_sec"))),
                  static_cast<long>(XPLMGetDataf(XPLMFindDataRef("sim/operation/misc/frame_rate_period")) * 1e6f + 0.5f),
                  milliseconds(XPLMGetDataf(XPLMFindDataRef("sim/network/misc/network_time_sec"))),
                  XPLMGetDatai(XPLMFindDataRef("sim/time/is_in_replay")));
    say(text);
    useXPlane();
    // The scripts run one second after the flight begins.
    XPLMScheduleFlightLoop(gTimer, 1.0f, 1);
}

XPLMFlightLoopID createLoop(XPLMFlightLoopPhaseType phase, XPLMFlightLoop_f callback) {
    XPLMCreateFlightLoop_t params;
    params.structSize = sizeof params;
    params.phase = phase;
    params.callbackFunc = callback;
    params.refcon = nullptr;
    return XPLMCreateFlightLoop(&params);
}

}  // namespace

ORVANE_EXPORT int XPluginStart(char* outName, char* outSig, char* outDesc) {
    std::strcpy(outName, "Companion");
    std::strcpy(outSig, "kestrine.tests.companion");
    std::strcpy(outDesc, "behaves as an aircraft's scripts do");
    gMe = XPLMGetMyID();
    gOtherIds = 0;
    gFirstOther = nullptr;
    int unbound = 0;
    for (const void* operation : kImported) unbound += operation ? 0 : 1;
    if (unbound) say("some imports are not bound");
    XPLMEnableFeature("XPLM_USE_NATIVE_PATHS", 1);
    findFolder();
#if LIN
    // The folder's name through the C++ runtime and a remainder through the
    // math library, both of the host process.
    const std::string folder(gFolder);
    const std::string name = folder.substr(folder.find_last_of('/') + 1);
    if (std::fmod(static_cast<double>(name.size()) + 0.5, 1.0) != 0.5) say("the math library is wrong");
#endif
    readScripts();
    gCopyRef = XPLMRegisterDataAccessor("kestrine/companion/ramp_copy", xplmType_Int | xplmType_Float, 1, readCopy,
                                        writeCopy, readCopyFloat, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
    gCopyLoop = createLoop(xplm_FlightLoop_Phase_AfterFlightModel, copyRamp);
    gTimer = createLoop(xplm_FlightLoop_Phase_BeforeFlightModel, timerFired);
    XPLMScheduleFlightLoop(gCopyLoop, -1.0f, 1);
    gOpenBomb = XPLMCreateCommand("kestrine/companion/open_bomb_door", "Companion: open the bomb door");
    XPLMRegisterCommandHandler(gOpenBomb, openBomb, 1, nullptr);
    gWriteRamp = XPLMCreateCommand("kestrine/companion/write_ramp", "Companion: write Orvane's ramp dataref");
    XPLMRegisterCommandHandler(gWriteRamp, writeRamp, 1, nullptr);
    gReportXPlane = XPLMCreateCommand("kestrine/companion/report_xplane", "Companion: read X-Plane's datarefs again");
    XPLMRegisterCommandHandler(gReportXPlane, reportXPlaneHandler, 1, nullptr);
    gBreakScript = XPLMCreateCommand("kestrine/companion/break_script", "Companion: break a script for 300 frames");
    XPLMRegisterCommandHandler(gBreakScript, breakScript, 1, nullptr);
    const int item = XPLMAppendMenuItem(XPLMFindPluginsMenu(), "Kestrine companion", nullptr, 0);
    gMenu = XPLMCreateMenu("Kestrine companion", XPLMFindPluginsMenu(), item, menuPicked, nullptr);
    XPLMAppendMenuItem(gMenu, "Open the bomb door", const_cast<char*>("bomb"), 0);
    return 1;
}

ORVANE_EXPORT void XPluginStop(void) {
    checkId("XPluginStop");
    XPLMDestroyFlightLoop(gCopyLoop);
    XPLMDestroyFlightLoop(gTimer);
    XPLMUnregisterCommandHandler(gOpenBomb, openBomb, 1, nullptr);
    XPLMUnregisterCommandHandler(gWriteRamp, writeRamp, 1, nullptr);
    XPLMUnregisterCommandHandler(gReportXPlane, reportXPlaneHandler, 1, nullptr);
    XPLMUnregisterCommandHandler(gBreakScript, breakScript, 1, nullptr);
    XPLMDestroyMenu(gMenu);
    XPLMUnregisterDataAccessor(gCopyRef);
    forgetScripts();
    char text[200];
    if (gOtherIds == 0) {
        std::snprintf(text, sizeof text, "XPLMGetMyID gave its own id %d in all its code", gMe);
    } else {
        std::snprintf(text, sizeof text, "XPLMGetMyID gave another id than %d %d times, first in %s", gMe, gOtherIds,
                      gFirstOther);
    }
    say(text);
}

ORVANE_EXPORT int XPluginEnable(void) {
    checkId("XPluginEnable");
    findOrvane();
    return 1;
}

ORVANE_EXPORT void XPluginDisable(void) { checkId("XPluginDisable"); }

ORVANE_EXPORT void XPluginReceiveMessage(XPLMPluginID inFrom, int inMessage, void*) {
    checkId("XPluginReceiveMessage");
    if (inFrom == XPLM_PLUGIN_XPLANE && inMessage == XPLM_MSG_AIRPORT_LOADED) atTheAirport();
}
