// X-Plane's operations as the host provides them, each family held against
// its page of X-Plane's SDK documentation: what a call writes into the
// caller's buffers (counts, lengths, the closing NUL), which outputs may be
// NULL, what a NULL or unknown handle, an offset past the end or a short
// buffer gives, and which misuse X-Plane tolerates (it does nothing, or
// cleans up) and which would break it. One table a family; each row says
// what the page says, and runs in a world of its own. The folder listing's
// table is in plugins_tests.cpp (Folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "EveryTypeCell.h"
#include "FaultLines.h"
#include "Host.h"
#include "XplmMore.h"

using namespace orvane_host;
using namespace every_type;

namespace {

// ------------------------------------------------------------ A world of plug-ins

// What each plug-in's XPluginStart does, by its id, and its signature.
std::map<int, std::function<void()>> gOnStart;

int start(char* name, char* sig, char* desc) {
    const int id = XPLMGetMyID();
    std::strcpy(name, ("Plug-in " + std::to_string(id)).c_str());
    std::strcpy(sig, ("test.plugin" + std::to_string(id)).c_str());
    std::strcpy(desc, "registers what a row uses");
    if (gOnStart.count(id)) gOnStart[id]();
    return 1;
}
void stop() {}
int enable() { return 1; }
void disable() {}
void receive(int, int, void*) {}

float loop(float, float, int, void*) { return 1.0f; }
void key(void*) {}
int handler(XPLMCommandRef, XPLMCommandPhase, void*) { return 1; }
void menuHandler(void*, void*) {}

// The owner (id 1) registers what the rows use; the caller (id 4) makes the
// calls; a third plug-in (id 5) registered test/gone and was unloaded, so
// that its dataref is orphaned.
struct World {
    Host host;
    CurrentHost current{host};
    Plugin& owner = host.plugin;
    Plugin& caller = host.loaded.add();
    Plugin& gone = host.loaded.add();
    XPLMDataRef cell = nullptr, intOnly = nullptr, readOnly = nullptr, unregistered = nullptr, orphaned = nullptr;
    XPLMHotKeyID ownersKey = nullptr;
    XPLMCommandRef command = nullptr;
    XPLMMenuID ownersMenu = nullptr;

    World() {
        gCell = Cell{};
        gOnStart.clear();
        gOnStart[owner.id()] = [this] {
            cell = registerCell("test/cell", kAllTypes, 1);
            intOnly = registerCell("test/int", xplmType_Int, 1);
            readOnly = registerCell("test/read_only", kAllTypes, 0);
            unregistered = registerCell("test/unregistered", xplmType_Int, 1);
            XPLMUnregisterDataAccessor(unregistered);
            ownersKey = XPLMRegisterHotKey('k', xplm_DownFlag, "owner's key", key, nullptr);
            command = XPLMCreateCommand("test/command", "a command");
            ownersMenu = XPLMCreateMenu("Owner", nullptr, 0, menuHandler, nullptr);
        };
        gOnStart[gone.id()] = [this] { orphaned = registerCell("test/gone", kAllTypes, 1); };
        const PluginEntryPoints entry{start, stop, enable, disable, receive};
        owner.attach(entry, "/sim/Resources/plugins/Owner/lin_x64/Owner.xpl");
        caller.attach(entry, "/sim/Aircraft/K/plugins/Caller/lin_x64/Caller.xpl");
        gone.attach(entry);
        for (Plugin* p : {&owner, &caller, &gone}) p->start();
        for (Plugin* p : {&owner, &caller, &gone}) p->enable();
        gone.unload();
        host.faults.clear();
    }
    // Runs `call` as the caller's code.
    template <typename Call>
    auto asCaller(Call call) -> decltype(call()) {
        CallContext::Scope scope(host.context, caller.id());
        return call();
    }
    // The faults since the world was made, each "tolerated: " or "breaks: ".
    std::vector<std::string> faults() const { return faultLines(host.faults); }
};

// Each row: what the page says, the call, what it gave (as text), and the
// faults it makes.
struct Row {
    const char* page;
    std::function<std::string(World&)> call;
    std::string gave;
    std::vector<std::string> faults;
};

void play(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        SCOPED_TRACE(row.page);
        World w;
        EXPECT_EQ(row.call(w), row.gave);
        EXPECT_EQ(w.faults(), row.faults);
    }
}

// A result and the caller's buffer after the call: "2 [5 6 # #]", '#' for
// an element the call left as it was.
template <typename T>
std::string part(int result, const std::vector<T>& buffer, T untouched) {
    std::string out = std::to_string(result) + " [";
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        out += i ? " " : "";
        if (buffer[i] == untouched) out += "#";
        else if constexpr (std::is_same<T, char>::value) out += buffer[i];
        else out += std::to_string(buffer[i]).substr(0, std::is_same<T, int>::value ? std::string::npos : 3);
    }
    return out + "]";
}

std::string readInts(World& w, XPLMDataRef ref, bool nullValues, int offset, int max) {
    std::vector<int> buffer(4, -7);
    const int n = w.asCaller([&] { return XPLMGetDatavi(ref, nullValues ? nullptr : buffer.data(), offset, max); });
    return part(n, buffer, -7);
}
std::string readFloats(World& w, XPLMDataRef ref, int offset, int max) {
    std::vector<float> buffer(3, -7.0f);
    const int n = w.asCaller([&] { return XPLMGetDatavf(ref, buffer.data(), offset, max); });
    return part(n, buffer, -7.0f);
}
std::string readBytes(World& w, XPLMDataRef ref, bool nullValues, int offset, int max) {
    std::vector<char> buffer(5, '#');
    const int n = w.asCaller([&] { return XPLMGetDatab(ref, nullValues ? nullptr : buffer.data(), offset, max); });
    return part(n, buffer, '#');
}

XPLMDataRef unknownRef() { return reinterpret_cast<XPLMDataRef>(0x5); }

// ------------------------------------------------------------ XPLMDataAccess: reads

TEST(DataAccessPage, ReadsGiveTheValueOr0AndLeaveTheCallersMemoryAlone) {
    const std::vector<Row> rows = {
        {"XPLMGetDatai: the dataref's value", [](World& w) { return std::to_string(w.asCaller([&] { return XPLMGetDatai(w.cell); })); }, "1", {}},
        {"XPLMGetDatai: 0 if the dataref is NULL", [](World& w) { return std::to_string(w.asCaller([] { return XPLMGetDatai(nullptr); })); }, "0", {}},
        {"XPLMGetDatai: a junk handle can crash the sim (here: 0, a fault)",
         [](World& w) { return std::to_string(w.asCaller([] { return XPLMGetDatai(unknownRef()); })); }, "0",
         {"breaks: XPLMGetDatai with an unknown dataref handle"}},
        {"XPLMGetDatai: 0 for an unregistered dataref", [](World& w) { return std::to_string(w.asCaller([&] { return XPLMGetDatai(w.unregistered); })); }, "0", {}},
        {"XPLMGetDatai: 0 for an orphaned dataref", [](World& w) { return std::to_string(w.asCaller([&] { return XPLMGetDatai(w.orphaned); })); }, "0", {}},
        {"XPLMGetDatai: 0 if the plug-in is disabled",
         [](World& w) {
             w.owner.disable();
             return std::to_string(w.asCaller([&] { return XPLMGetDatai(w.cell); }));
         },
         "0", {}},
        {"XPLMGetDataf: a type mismatch reads 0",
         [](World& w) { return std::to_string(w.asCaller([&] { return XPLMGetDataf(w.intOnly); })); }, "0.000000",
         {"tolerated: XPLMGetDataf for test/int, which has no float reader (it is int); reads 0"}},
        {"XPLMGetDatad: the dataref's value", [](World& w) { return std::to_string(w.asCaller([&] { return XPLMGetDatad(w.cell); })); }, "3.250000", {}},
        {"XPLMGetDatavi: NULL values give the size, offset and max ignored", [](World& w) { return readInts(w, w.cell, true, 2, 1); }, "3 [# # # #]", {}},
        {"XPLMGetDatavi: up to max values from the offset, the count returned", [](World& w) { return readInts(w, w.cell, false, 1, 5); }, "2 [5 6 # #]", {}},
        {"XPLMGetDatavi: max 0 copies none", [](World& w) { return readInts(w, w.cell, false, 0, 0); }, "0 [# # # #]", {}},
        {"XPLMGetDatavi: an offset at the end copies none", [](World& w) { return readInts(w, w.cell, false, 3, 4); }, "0 [# # # #]", {}},
        {"XPLMGetDatavi: an offset past the end copies none", [](World& w) { return readInts(w, w.cell, false, 9, 4); }, "0 [# # # #]", {}},
        {"XPLMGetDatavi: NULL dataref, NULL values: 0", [](World& w) { return readInts(w, nullptr, true, 0, 4); }, "0 [# # # #]", {}},
        {"XPLMGetDatavi: a type mismatch returns 0 and leaves the memory",
         [](World& w) { return readInts(w, w.intOnly, false, 0, 4); }, "0 [# # # #]",
         {"tolerated: XPLMGetDatavi for test/int, which has no int array reader (it is int); reads 0"}},
        {"XPLMGetDatavi: orphaned: 0, the memory left", [](World& w) { return readInts(w, w.orphaned, false, 0, 4); }, "0 [# # # #]", {}},
        {"XPLMGetDatavi: its plug-in disabled: 0, the memory left",
         [](World& w) {
             w.owner.disable();
             return readInts(w, w.cell, false, 0, 4);
         },
         "0 [# # # #]", {}},
        {"XPLMGetDatavf: up to max values from the offset", [](World& w) { return readFloats(w, w.cell, 1, 1); }, "1 [8.5 # #]", {}},
        {"XPLMGetDatavf: an offset past the end copies none", [](World& w) { return readFloats(w, w.cell, 2, 3); }, "0 [# # #]", {}},
        {"XPLMGetDatab: NULL values give the size in bytes", [](World& w) { return readBytes(w, w.cell, true, 0, 0); }, "4 [# # # # #]", {}},
        {"XPLMGetDatab: up to max bytes from the offset", [](World& w) { return readBytes(w, w.cell, false, 2, 4); }, "2 [c d # # #]", {}},
        {"XPLMGetDatab: an offset past the end copies none", [](World& w) { return readBytes(w, w.cell, false, 4, 4); }, "0 [# # # # #]", {}},
        {"XPLMGetDatab: orphaned: 0, the memory left", [](World& w) { return readBytes(w, w.orphaned, false, 0, 4); }, "0 [# # # # #]", {}},
        {"XPLMGetDataRefTypes: every type it was registered with",
         [](World& w) { return std::to_string(w.asCaller([&] { return XPLMGetDataRefTypes(w.cell); })); }, std::to_string(kAllTypes), {}},
        {"XPLMGetDataRefTypes: NULL: none", [](World& w) { return std::to_string(w.asCaller([] { return XPLMGetDataRefTypes(nullptr); })); }, "0", {}},
        {"XPLMGetDataRefTypes: a junk handle (a fault)",
         [](World& w) { return std::to_string(w.asCaller([] { return XPLMGetDataRefTypes(unknownRef()); })); }, "0",
         {"breaks: XPLMGetDataRefTypes with an unknown dataref handle"}},
        {"XPLMIsDataRefGood: a live dataref", [](World& w) { return std::to_string(w.asCaller([&] { return XPLMIsDataRefGood(w.cell); })); }, "1", {}},
        {"XPLMIsDataRefGood: orphaned: refind it", [](World& w) { return std::to_string(w.asCaller([&] { return XPLMIsDataRefGood(w.orphaned); })); }, "0", {}},
        {"XPLMIsDataRefGood: only asks: a junk handle is not good, no fault",
         [](World& w) { return std::to_string(w.asCaller([] { return XPLMIsDataRefGood(unknownRef()); })); }, "0", {}},
        {"XPLMFindDataRef: NULL when it cannot be found",
         [](World& w) { return std::string(w.asCaller([] { return XPLMFindDataRef("test/none"); }) ? "found" : "NULL"); }, "NULL", {}},
        {"XPLMFindDataRef: an orphaned dataref is still found",
         [](World& w) { return std::string(w.asCaller([] { return XPLMFindDataRef("test/gone"); }) == w.orphaned ? "found" : "not"); }, "found", {}},
    };
    play(rows);
}

// ------------------------------------------------------------ XPLMDataAccess: writes

TEST(DataAccessPage, WritesReachTheAccessorOrAreNoOps) {
    // What the write left: the writes the accessors took, and the cell.
    const auto after = [](int i) {
        const auto writes = std::count_if(gCell.calls.begin(), gCell.calls.end(),
                                          [](const std::string& call) { return std::isupper(static_cast<unsigned char>(call[0])); });
        return "writes " + std::to_string(writes) + ", i " + std::to_string(i);
    };
    const std::vector<Row> rows = {
        {"XPLMSetDatai: writes the value", [&](World& w) { w.asCaller([&] { XPLMSetDatai(w.cell, 9); }); return after(gCell.i); }, "writes 1, i 9", {}},
        {"XPLMSetDatai: a no-op if the dataref is NULL", [&](World& w) { w.asCaller([] { XPLMSetDatai(nullptr, 9); }); return after(gCell.i); }, "writes 0, i 1", {}},
        {"XPLMSetDatai: a no-op if the dataref is not writable",
         [&](World& w) { w.asCaller([&] { XPLMSetDatai(w.readOnly, 9); }); return after(gCell.i); }, "writes 0, i 1",
         {"tolerated: XPLMSetDatai for test/read_only, which is read-only; refused"}},
        {"XPLMSetDatai: a no-op if the plug-in publishing it is disabled",
         [&](World& w) {
             w.owner.disable();
             w.asCaller([&] { XPLMSetDatai(w.cell, 9); });
             return after(gCell.i);
         },
         "writes 0, i 1", {}},
        {"XPLMSetDatai: orphaned: nothing written", [&](World& w) { w.asCaller([&] { XPLMSetDatai(w.orphaned, 9); }); return after(gCell.i); }, "writes 0, i 1", {}},
        {"XPLMSetDatai: a junk handle (a fault)", [&](World& w) { w.asCaller([] { XPLMSetDatai(unknownRef(), 9); }); return after(gCell.i); }, "writes 0, i 1",
         {"breaks: XPLMSetDatai with an unknown dataref handle"}},
        {"XPLMSetDataf: a type mismatch writes nothing",
         [&](World& w) { w.asCaller([&] { XPLMSetDataf(w.intOnly, 9.0f); }); return after(gCell.i); }, "writes 0, i 1",
         {"tolerated: XPLMSetDataf for test/int, which has no float writer (it is int); nothing written"}},
        {"XPLMSetDatad: writes the value", [&](World& w) { w.asCaller([&] { XPLMSetDatad(w.cell, 9.5); }); return after(static_cast<int>(gCell.d)); }, "writes 1, i 9", {}},
        {"XPLMSetDatavi: count values at the offset",
         [&](World& w) {
             int in[2] = {8, 9};
             w.asCaller([&] { XPLMSetDatavi(w.cell, in, 1, 2); });
             return after(gCell.vi[2]);
         },
         "writes 1, i 9", {}},
        {"XPLMSetDatavf: read-only: nothing written",
         [&](World& w) {
             float in[1] = {1.0f};
             w.asCaller([&] { XPLMSetDatavf(w.readOnly, in, 0, 1); });
             return after(static_cast<int>(gCell.vf[0]));
         },
         "writes 0, i 7", {"tolerated: XPLMSetDatavf for test/read_only, which is read-only; refused"}},
        {"XPLMSetDatab: count bytes at the offset",
         [&](World& w) {
             char in[1] = {'z'};
             w.asCaller([&] { XPLMSetDatab(w.cell, in, 3, 1); });
             return after(gCell.b[3]);
         },
         "writes 1, i 122", {}},
        {"XPLMSetDatab: orphaned: nothing written",
         [&](World& w) {
             char in[1] = {'z'};
             w.asCaller([&] { XPLMSetDatab(w.orphaned, in, 0, 1); });
             return after(gCell.b[0]);
         },
         "writes 0, i 97", {}},
    };
    play(rows);
}

// ------------------------------------------------------------ XPLMDataAccess: accessors

TEST(DataAccessPage, AccessorsAreRegisteredAndUnregisteredByTheirOwner) {
    const auto ref = [](XPLMDataRef r) { return std::string(r ? "a dataref" : "NULL"); };
    const std::vector<Row> rows = {
        {"XPLMRegisterDataAccessor: a new item of data", [&](World& w) { return ref(w.asCaller([] { return registerCell("test/new", xplmType_Int, 0); })); }, "a dataref", {}},
        {"XPLMRegisterDataAccessor: a name another plug-in holds live is refused",
         [&](World& w) { return ref(w.asCaller([] { return registerCell("test/cell", xplmType_Int, 0); })); }, "NULL",
         {"breaks: XPLMRegisterDataAccessor for test/cell, which plug-in 1 has registered; refused"}},
        {"XPLMRegisterDataAccessor: an orphaned name is taken up, its handle kept",
         [&](World& w) { return std::string(w.asCaller([] { return registerCell("test/gone", xplmType_Int, 0); }) == w.orphaned ? "the same" : "another"); },
         "the same", {}},
        {"XPLMRegisterDataAccessor: the simulator's own is refused",
         [&](World& w) { return ref(w.asCaller([] { return registerCell("sim/time/is_in_replay", xplmType_Int, 0); })); }, "NULL",
         {"breaks: XPLMRegisterDataAccessor for the simulator's own dataref sim/time/is_in_replay; refused"}},
        {"XPLMUnregisterDataAccessor: the accessors are not called again",
         [&](World& w) {
             CallContext::Scope asOwner(w.host.context, w.owner.id());
             XPLMUnregisterDataAccessor(w.cell);
             return std::to_string(XPLMGetDatai(w.cell)) + " " + ref(XPLMFindDataRef("test/cell"));
         },
         "0 NULL", {}},
        {"XPLMUnregisterDataAccessor: only its own",
         [&](World& w) {
             w.asCaller([&] { XPLMUnregisterDataAccessor(w.cell); });
             return std::to_string(w.asCaller([&] { return XPLMGetDatai(w.cell); }));
         },
         "1", {"breaks: XPLMUnregisterDataAccessor for test/cell, which plug-in 1 registered; refused"}},
    };
    play(rows);
}

// ------------------------------------------------------------ XPLMUtilities

TEST(UtilitiesPage, PathsLogCommandsAndFeatures) {
    const auto cmd = [](XPLMCommandRef c) { return std::string(c ? "a command" : "NULL"); };
    const std::vector<Row> rows = {
        {"XPLMGetSystemPath: at least 512 characters, the path ending in a separator",
         [](World& w) {
             w.host.setSystemPath("/" + std::string(600, 's') + "/");
             std::vector<char> buffer(600, '#');
             w.asCaller([&] { XPLMGetSystemPath(buffer.data()); });
             return std::to_string(std::strlen(buffer.data())) + " " + buffer[512];
         },
         "511 #", {}},
        {"XPLMGetDirectorySeparator: one character and its NUL, the system's in legacy paths",
         [](World& w) { return std::string(w.asCaller([] { return XPLMGetDirectorySeparator(); })); },
#if defined(_WIN32)
         "\\",
#else
         "/",
#endif
         {}},
        {"XPLMDebugString: appended to the log as is",
         [](World& w) {
             w.asCaller([] {
                 XPLMDebugString("one ");
                 XPLMDebugString(nullptr);
                 XPLMDebugString("piece");
             });
             return w.host.log.text();
         },
         "one piece", {}},
        {"XPLMEnableFeature: a feature X-Plane has", [](World& w) { w.asCaller([] { XPLMEnableFeature("XPLM_USE_NATIVE_PATHS", 1); }); return std::string(w.caller.nativePaths() ? "on" : "off"); }, "on", {}},
        {"XPLMEnableFeature: one it has not",
         [](World& w) { w.asCaller([] { XPLMEnableFeature("XPLM_NO_SUCH_FEATURE", 1); }); return std::string(); }, "",
         {"breaks: XPLMEnableFeature for XPLM_NO_SUCH_FEATURE, a feature X-Plane does not have; ignored"}},
        {"XPLMCreateCommand: the existing command when the name is taken",
         [](World& w) { return std::string(w.asCaller([] { return XPLMCreateCommand("test/command", "again"); }) == w.command ? "the same" : "another"); }, "the same", {}},
        {"XPLMCreateCommand: no name, no command", [&](World& w) { return cmd(w.asCaller([] { return XPLMCreateCommand(nullptr, "d"); })); }, "NULL",
         {"breaks: XPLMCreateCommand without a name"}},
        {"XPLMFindCommand: NULL if it does not exist", [&](World& w) { return cmd(w.asCaller([] { return XPLMFindCommand("test/none"); })); }, "NULL", {}},
        {"XPLMRegisterCommandHandler: for a command that is none",
         [](World& w) { w.asCaller([] { XPLMRegisterCommandHandler(nullptr, handler, 1, nullptr); }); return std::string(); }, "",
         {"breaks: XPLMRegisterCommandHandler with an unknown command"}},
        {"XPLMRegisterCommandHandler: twice the same",
         [](World& w) {
             w.asCaller([&] {
                 XPLMRegisterCommandHandler(w.command, handler, 1, nullptr);
                 XPLMRegisterCommandHandler(w.command, handler, 1, nullptr);
             });
             return std::to_string(w.host.commands.once(w.command).called);
         },
         "2", {"breaks: XPLMRegisterCommandHandler: test/command (before, refcon null) is already registered"}},
        {"XPLMUnregisterCommandHandler: the four values given at registration",
         [](World& w) {
             w.asCaller([&] {
                 XPLMRegisterCommandHandler(w.command, handler, 1, nullptr);
                 XPLMUnregisterCommandHandler(w.command, handler, 0, nullptr);
             });
             return std::to_string(w.host.commands.once(w.command).called);
         },
         "2",
         {"breaks: XPLMUnregisterCommandHandler: test/command (after, refcon null) is not registered (the four values "
          "must be those given at registration)"}},
        {"XPLMCommandBegin and XPLMCommandEnd: each begin balanced by an end",
         [](World& w) {
             w.asCaller([&] {
                 XPLMCommandEnd(w.command);
                 XPLMCommandBegin(w.command);
                 XPLMCommandBegin(w.command);
                 XPLMCommandEnd(w.command);
             });
             return std::string();
         },
         "",
         {"breaks: XPLMCommandEnd for test/command, which was not begun",
          "breaks: XPLMCommandBegin for test/command, which is already held"}},
        {"XPLMCommandOnce: a command that is none",
         [](World& w) { w.asCaller([] { XPLMCommandOnce(nullptr); }); return std::string(); }, "",
         {"breaks: XPLMCommandBegin with an unknown command", "breaks: XPLMCommandEnd with an unknown command"}},
    };
    play(rows);
}

// ------------------------------------------------------------ XPLMProcessing

TEST(ProcessingPage, FlightLoopsRegisteredCreatedScheduledAndTheClock) {
    const std::vector<Row> rows = {
        {"XPLMGetElapsedTime: the time since the sim started",
         [](World& w) {
             w.host.loops.runFor(2.5);
             return std::to_string(w.asCaller([] { return XPLMGetElapsedTime(); }));
         },
         "2.500000", {}},
        {"XPLMRegisterFlightLoopCallback: no callback",
         [](World& w) { w.asCaller([] { XPLMRegisterFlightLoopCallback(nullptr, 1.0f, nullptr); }); return std::to_string(w.host.loops.list().size()); },
         "0", {"breaks: XPLMRegisterFlightLoopCallback with a null callback; ignored"}},
        {"XPLMUnregisterFlightLoopCallback: one not registered",
         [](World& w) { w.asCaller([] { XPLMUnregisterFlightLoopCallback(loop, nullptr); }); return std::string(); }, "",
         {"breaks: XPLMUnregisterFlightLoopCallback for a flight loop that is not registered"}},
        {"XPLMCreateFlightLoop: the struct with its size",
         [](World& w) {
             XPLMCreateFlightLoop_t params{static_cast<int>(sizeof(XPLMCreateFlightLoop_t)), xplm_FlightLoop_Phase_AfterFlightModel, loop, nullptr};
             return std::string(w.asCaller([&] { return XPLMCreateFlightLoop(&params); }) ? "a loop" : "NULL");
         },
         "a loop", {}},
        {"XPLMCreateFlightLoop: a struct shorter than its fields",
         [](World& w) {
             XPLMCreateFlightLoop_t params{4, xplm_FlightLoop_Phase_AfterFlightModel, loop, nullptr};
             return std::string(w.asCaller([&] { return XPLMCreateFlightLoop(&params); }) ? "a loop" : "NULL");
         },
         "NULL",
         {"breaks: XPLMCreateFlightLoop with a structSize of 4, less than the " +
          std::to_string(sizeof(XPLMCreateFlightLoop_t)) + " bytes of its fields; refused"}},
        {"XPLMScheduleFlightLoop: a loop that is none",
         [](World& w) { w.asCaller([] { XPLMScheduleFlightLoop(nullptr, 1.0f, 1); }); return std::string(); }, "",
         {"breaks: XPLMScheduleFlightLoop with an unknown flight loop"}},
        {"XPLMDestroyFlightLoop: a loop that is none",
         [](World& w) { w.asCaller([] { XPLMDestroyFlightLoop(nullptr); }); return std::string(); }, "",
         {"breaks: XPLMDestroyFlightLoop with an unknown flight loop"}},
    };
    play(rows);
}

// ------------------------------------------------------------ XPLMDisplay: hotkeys

std::string hotKeyInfo(World& w, XPLMHotKeyID id, bool wantKey, bool wantFlags, bool wantText, bool wantPlugin) {
    char keyOut = '#';
    XPLMKeyFlags flags = -1;
    std::vector<char> text(600, '#');
    XPLMPluginID plugin = -9;
    w.asCaller([&] {
        XPLMGetHotKeyInfo(id, wantKey ? &keyOut : nullptr, wantFlags ? &flags : nullptr, wantText ? text.data() : nullptr,
                          wantPlugin ? &plugin : nullptr);
    });
    return std::string(1, keyOut == '\0' ? '0' : keyOut) + " " + std::to_string(flags) + " \"" +
           std::string(text.data(), std::find(text.begin(), text.end(), '\0') == text.end() ? 1 : std::strlen(text.data())) +
           "\" " + std::to_string(plugin);
}

TEST(DisplayPage, HotKeysInfoWithNullOutputsAndOnlyOnesOwnUnregistered) {
    const std::vector<Row> rows = {
        {"XPLMGetHotKeyInfo: every output", [](World& w) { return hotKeyInfo(w, w.ownersKey, true, true, true, true); }, "k 8 \"owner's key\" 1", {}},
        {"XPLMGetHotKeyInfo: NULL for the key", [](World& w) { return hotKeyInfo(w, w.ownersKey, false, true, true, true); }, "# 8 \"owner's key\" 1", {}},
        {"XPLMGetHotKeyInfo: NULL for the flags", [](World& w) { return hotKeyInfo(w, w.ownersKey, true, false, true, true); }, "k -1 \"owner's key\" 1", {}},
        {"XPLMGetHotKeyInfo: NULL for the description", [](World& w) { return hotKeyInfo(w, w.ownersKey, true, true, false, true); }, "k 8 \"#\" 1", {}},
        {"XPLMGetHotKeyInfo: NULL for the plug-in", [](World& w) { return hotKeyInfo(w, w.ownersKey, true, true, true, false); }, "k 8 \"owner's key\" -9", {}},
        {"XPLMGetHotKeyInfo: the description at most 512 bytes with its NUL",
         [](World& w) {
             const std::string longText(600, 'd');
             XPLMHotKeyID id = w.asCaller([&] { return XPLMRegisterHotKey('l', 0, longText.c_str(), key, nullptr); });
             std::vector<char> text(600, '#');
             w.asCaller([&] { XPLMGetHotKeyInfo(id, nullptr, nullptr, text.data(), nullptr); });
             return std::to_string(std::strlen(text.data())) + " " + text[512];
         },
         "511 #", {}},
        {"XPLMGetHotKeyInfo: a hotkey that is none (its outputs cleared)",
         [](World& w) { return hotKeyInfo(w, reinterpret_cast<XPLMHotKeyID>(0x5), true, true, true, true); }, "0 0 \"\" -1",
         {"breaks: XPLMGetHotKeyInfo with an unknown hotkey handle"}},
        {"XPLMUnregisterHotKey: its own",
         [](World& w) {
             CallContext::Scope asOwner(w.host.context, w.owner.id());
             XPLMUnregisterHotKey(w.ownersKey);
             return std::to_string(w.host.hotkeys.list().size());
         },
         "0", {}},
        {"XPLMUnregisterHotKey: you can only unregister your own hot keys",
         [](World& w) {
             w.asCaller([&] { XPLMUnregisterHotKey(w.ownersKey); });
             return std::to_string(w.host.hotkeys.list().size());
         },
         "1", {"breaks: XPLMUnregisterHotKey for the hotkey \"owner's key\" of plug-in 1: a plug-in can only unregister its own; refused"}},
        {"XPLMUnregisterHotKey: a hotkey that is none",
         [](World& w) { w.asCaller([] { XPLMUnregisterHotKey(nullptr); }); return std::string(); }, "",
         {"breaks: XPLMUnregisterHotKey with an unknown hotkey handle"}},
    };
    play(rows);
}

// ------------------------------------------------------------ XPLMMenus

TEST(MenusPage, MenusAreSandboxedAndASubmenusNameIsItsItems) {
    const std::vector<Row> rows = {
        {"XPLMFindPluginsMenu: the plug-ins menu, made at start",
         [](World& w) { return std::string(w.asCaller([] { return XPLMFindPluginsMenu(); }) ? "a menu" : "NULL"); }, "a menu", {}},
        {"XPLMCreateMenu: the name is only used in the menu bar: a submenu's may be NULL",
         [](World& w) {
             w.asCaller([] {
                 const int item = XPLMAppendMenuItem(XPLMFindPluginsMenu(), "Caller", nullptr, 0);
                 XPLMAppendMenuItem(XPLMCreateMenu(nullptr, XPLMFindPluginsMenu(), item, menuHandler, nullptr), "Item",
                                    nullptr, 0);
             });
             return std::string(w.host.menus.pick("Plugins > Caller > Item").called ? "picked" : "not");
         },
         "picked", {}},
        {"XPLMCreateMenu: NULL if the menu cannot be created (no name for the menu bar)",
         [](World& w) { return std::string(w.asCaller([] { return XPLMCreateMenu(nullptr, nullptr, 0, menuHandler, nullptr); }) ? "a menu" : "NULL"); },
         "NULL", {"breaks: XPLMCreateMenu without a name for the menu bar; refused"}},
        {"XPLMAppendMenuItem: indices relative to the plug-in's own items",
         [](World& w) {
             {
                 CallContext::Scope asOwner(w.host.context, w.owner.id());
                 XPLMAppendMenuItem(XPLMFindPluginsMenu(), "Owner's", nullptr, 0);
             }
             return std::to_string(w.asCaller([] { return XPLMAppendMenuItem(XPLMFindPluginsMenu(), "Caller's", nullptr, 0); }));
         },
         "0", {}},
        {"XPLMAppendMenuItem: a negative index for a menu the plug-in may not use (another's)",
         [](World& w) { return std::to_string(w.asCaller([&] { return XPLMAppendMenuItem(w.ownersMenu, "x", nullptr, 0); })); }, "-1",
         {"breaks: XPLMAppendMenuItem with the menu \"Owner\" of plug-in 1: a plug-in sees only its own menus"}},
        {"XPLMDestroyMenu: only a menu the plug-in created",
         [](World& w) { w.asCaller([] { XPLMDestroyMenu(XPLMFindPluginsMenu()); }); return std::string(); }, "",
         {"breaks: XPLMDestroyMenu for the simulator's Plugins menu; refused"}},
    };
    play(rows);
}

// ------------------------------------------------------------ XPLMPlugin

std::string pluginInfo(World& w, int id, bool name, bool path, bool signature, bool description) {
    std::vector<std::vector<char>> out(4, std::vector<char>(600, '#'));
    w.asCaller([&] {
        XPLMGetPluginInfo(id, name ? out[0].data() : nullptr, path ? out[1].data() : nullptr,
                          signature ? out[2].data() : nullptr, description ? out[3].data() : nullptr);
    });
    std::string text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::vector<char>& buffer = out[i];
        const bool written = std::find(buffer.begin(), buffer.begin() + 512, '\0') != buffer.begin() + 512;
        text += (i ? " | " : "") + (written ? std::string(buffer.data()) : std::string("#"));
    }
    return text;
}

TEST(PluginPage, PluginsFoundCountedAndTheirInfoWithNullOutputs) {
    const std::string owner = "Plug-in 1 | /sim/Resources/plugins/Owner/lin_x64/Owner.xpl | test.plugin1 | registers what a row uses";
    const std::vector<Row> rows = {
        {"XPLMGetPluginInfo: each buffer at least 256 characters", [](World& w) { return pluginInfo(w, 1, true, true, true, true); }, owner, {}},
        {"XPLMGetPluginInfo: NULL not to receive the name",
         [](World& w) { return pluginInfo(w, 1, false, true, true, true); },
         "# | /sim/Resources/plugins/Owner/lin_x64/Owner.xpl | test.plugin1 | registers what a row uses", {}},
        {"XPLMGetPluginInfo: NULL not to receive the path", [](World& w) { return pluginInfo(w, 1, true, false, true, true); },
         "Plug-in 1 | # | test.plugin1 | registers what a row uses", {}},
        {"XPLMGetPluginInfo: NULL not to receive the signature", [](World& w) { return pluginInfo(w, 1, true, true, false, true); },
         "Plug-in 1 | /sim/Resources/plugins/Owner/lin_x64/Owner.xpl | # | registers what a row uses", {}},
        {"XPLMGetPluginInfo: NULL not to receive the description", [](World& w) { return pluginInfo(w, 1, true, true, true, false); },
         "Plug-in 1 | /sim/Resources/plugins/Owner/lin_x64/Owner.xpl | test.plugin1 | #", {}},
        {"XPLMGetPluginInfo: an id of no plug-in: empty texts", [](World& w) { return pluginInfo(w, 99, true, true, true, true); }, " |  |  | ",
         {"breaks: XPLMGetPluginInfo for unknown plug-in id 99"}},
        {"XPLMGetMyID: the calling plug-in", [](World& w) { return std::to_string(w.asCaller([] { return XPLMGetMyID(); })); }, "4", {}},
        {"XPLMCountPlugins and XPLMGetNthPlugin: the loaded ones, disabled and enabled",
         [](World& w) {
             w.owner.disable();
             return w.asCaller([] {
                 std::string ids;
                 for (int i = 0; i < XPLMCountPlugins(); ++i) ids += std::to_string(XPLMGetNthPlugin(i)) + " ";
                 return ids;
             });
         },
         "1 4 ", {}},
        {"XPLMCountPlugins: a plug-in stopped is loaded no more",
         [](World& w) {
             w.owner.stop();
             return std::to_string(w.asCaller([] { return XPLMCountPlugins(); }));
         },
         "1", {}},
        {"XPLMGetNthPlugin: from 0 to XPLMCountPlugins-1", [](World& w) { return std::to_string(w.asCaller([] { return XPLMGetNthPlugin(2); })); }, "-1",
         {"breaks: XPLMGetNthPlugin with index 2, not from 0 to 1"}},
        {"XPLMFindPluginBySignature: the running plug-in of the signature",
         [](World& w) { return std::to_string(w.asCaller([] { return XPLMFindPluginBySignature("test.plugin1"); })); }, "1", {}},
        {"XPLMFindPluginBySignature: XPLM_NO_PLUGIN_ID if no running plug-in has it",
         [](World& w) {
             w.owner.stop();
             return std::to_string(w.asCaller([] { return XPLMFindPluginBySignature("test.plugin1"); }));
         },
         "-1", {}},
        {"XPLMIsPluginEnabled: an id of no plug-in", [](World& w) { return std::to_string(w.asCaller([] { return XPLMIsPluginEnabled(99); })); }, "0", {}},
        {"XPLMSendMessageToPlugin: only an enabled plug-in receives it",
         [](World& w) {
             w.owner.disable();
             w.asCaller([] { XPLMSendMessageToPlugin(1, 0x02000000, nullptr); });
             return std::string();
         },
         "", {}},
        {"XPLMSendMessageToPlugin: an id of no plug-in",
         [](World& w) { w.asCaller([] { XPLMSendMessageToPlugin(99, 0x02000000, nullptr); }); return std::string(); }, "",
         {"breaks: XPLMSendMessageToPlugin: message 33554432 to unknown plug-in id 99"}},
    };
    play(rows);
}

// ------------------------------------------------------------ XPLMPlanes

TEST(PlanesPage, TheUsersAircraftIsModelZeroInBuffersOf256And512) {
    const auto model = [](World& w, int index) {
        std::vector<char> file(300, '#'), path(600, '#');
        w.asCaller([&] { XPLMGetNthAircraftModel(index, file.data(), path.data()); });
        return std::string(file.data()) + " | " + path.data();
    };
    const std::string longFile(300, 'k');
    const std::vector<Row> rows = {
        {"XPLMGetNthAircraftModel: no aircraft loaded", [&](World& w) { return model(w, 0); }, " | ", {}},
        {"XPLMGetNthAircraftModel: zero is the user's aircraft",
         [&](World& w) {
             w.host.setAircraftPath("/sim/Aircraft/K/K.acf");
             return model(w, 0);
         },
         "K.acf | /sim/Aircraft/K/K.acf", {}},
        {"XPLMGetNthAircraftModel: another index, no aircraft modelled",
         [&](World& w) {
             w.host.setAircraftPath("/sim/Aircraft/K/K.acf");
             return model(w, 1);
         },
         " | ", {}},
        {"XPLMGetNthAircraftModel: the file name cut to its 256 bytes",
         [&](World& w) {
             w.host.setAircraftPath("/sim/" + longFile);
             return std::to_string(model(w, 0).find(" | "));
         },
         "255", {}},
    };
    play(rows);
}

}  // namespace
