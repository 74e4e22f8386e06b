// Tests of the host with several plug-ins: each plug-in's id and what it
// owns, the calls into one plug-in's code from another's, and the
// operations an aircraft's scripting plug-in calls besides Orvane's (typed
// datarefs, created flight loops, menus, features, folders, the aircraft).
// Two small plug-ins live in this file, A and B, each a template instance
// with state of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "DirectoryContents.h"
#include "EveryTypeCell.h"
#include "Host.h"
#include "XplmMore.h"

using namespace orvane_host;

namespace {

// What a plug-in's code saw of XPLMGetMyID, by where it ran.
std::vector<std::string> gSeen;
void seen(const std::string& where) { gSeen.push_back(where + " " + std::to_string(XPLMGetMyID())); }

// A plug-in whose entry points record what they see and run what a test
// gives them.
template <int N>
struct Fake {
    static std::string signature;
    static std::function<void()> onStart, onStop, onEnable;
    static std::vector<std::string> messages;
    static int value;  // its dataref's

    static int start(char* name, char* sig, char* desc) {
        std::strcpy(name, ("Fake " + std::to_string(N)).c_str());
        std::strcpy(sig, signature.c_str());
        std::strcpy(desc, "a fake plug-in");
        seen("start");
        if (onStart) onStart();
        return 1;
    }
    static void stop() {
        seen("stop");
        if (onStop) onStop();
    }
    static int enable() {
        seen("enable");
        if (onEnable) onEnable();
        return 1;
    }
    static void disable() { seen("disable"); }
    static void receive(int from, int message, void*) {
        seen("message");
        messages.push_back(std::to_string(message) + " from " + std::to_string(from));
    }
    static PluginEntryPoints entryPoints() { return PluginEntryPoints{start, stop, enable, disable, receive}; }
    static float loop(float, float, int, void*) {
        seen("loop");
        return -1.0f;
    }
    static void key(void*) { seen("hotkey"); }
    static int handler(XPLMCommandRef, XPLMCommandPhase phase, void* refcon) {
        if (phase != xplm_CommandBegin) return 1;
        seen("handler");
        if (refcon) XPLMCommandOnce(static_cast<XPLMCommandRef>(refcon));
        seen("handler after");
        return 1;
    }
    static int read(void*) {
        seen("read");
        return value;
    }
    static void write(void*, int v) {
        seen("write");
        value = v;
    }
    static void menu(void* menuRef, void* itemRef) {
        seen(std::string("menu ") + static_cast<const char*>(menuRef) + "/" + static_cast<const char*>(itemRef));
    }
    static void reset() {
        signature = "test.fake" + std::to_string(N);
        onStart = onStop = onEnable = nullptr;
        messages.clear();
        value = 0;
    }
};
template <int N> std::string Fake<N>::signature;
template <int N> std::function<void()> Fake<N>::onStart;
template <int N> std::function<void()> Fake<N>::onStop;
template <int N> std::function<void()> Fake<N>::onEnable;
template <int N> std::vector<std::string> Fake<N>::messages;
template <int N> int Fake<N>::value = 0;
using A = Fake<1>;
using B = Fake<2>;

XPLMDataRef registerInt(const char* name, int writable, GetIntFn read, SetIntFn write) {
    return XPLMRegisterDataAccessor(name, xplmType_Int, writable, read, write, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

class TwoPlugins : public ::testing::Test {
protected:
    Host host;
    CurrentHost scope{host};
    Plugin& a = host.plugin;
    Plugin& b = host.loaded.add();

    void SetUp() override {
        gSeen.clear();
        A::reset();
        B::reset();
        a.attach(A::entryPoints(), "/sim/Resources/plugins/A/lin_x64/A.xpl");
        b.attach(B::entryPoints(), "/sim/Aircraft/K/plugins/B/lin_x64/B.xpl");
    }
    // Start all, then enable all, as the simulator does.
    void startBoth() {
        ASSERT_EQ(a.start(), 1);
        ASSERT_EQ(b.start(), 1);
        ASSERT_EQ(a.enable(), 1);
        ASSERT_EQ(b.enable(), 1);
        gSeen.clear();
    }
};

// ------------------------------------------------------------ Ids and what runs as whom

TEST_F(TwoPlugins, EachPluginHasItsOwnIdAndSeesItDuringItsEntryPoints) {
    EXPECT_EQ(a.id(), kPluginId);
    EXPECT_EQ(b.id(), kNextPluginId);
    startBoth();
    a.sendMessage(kSimulatorId, XPLM_MSG_AIRPORT_LOADED, nullptr);
    b.stop();
    a.stop();
    EXPECT_EQ(gSeen, (std::vector<std::string>{"message 1", "disable 4", "stop 4", "disable 1", "stop 1"}));
    EXPECT_EQ(XPLMGetMyID(), XPLM_NO_PLUGIN_ID) << "between calls, with two attached, no plug-in's code runs";
}

TEST_F(TwoPlugins, CallbacksAccessorsAndHandlersRunAsTheirOwner) {
    XPLMCommandRef bCommand = nullptr;
    XPLMDataRef aRef = nullptr;
    A::onStart = [&] {
        XPLMRegisterFlightLoopCallback(A::loop, -1.0f, nullptr);
        XPLMRegisterHotKey('a', xplm_DownFlag, "a", A::key, nullptr);
        aRef = registerInt("test/a/value", 1, A::read, A::write);
    };
    B::onStart = [&] {
        bCommand = XPLMCreateCommand("test/b/command", "B's");
        XPLMRegisterCommandHandler(bCommand, B::handler, 1, nullptr);
        XPLMRegisterFlightLoopCallback(B::loop, -1.0f, nullptr);
    };
    startBoth();
    // A's command handler fires B's command: B's handler runs as B, and A's
    // code is A's again after it.
    XPLMCommandRef aCommand = nullptr;
    {
        CallContext::Scope asA(host.context, a.id());
        aCommand = XPLMCreateCommand("test/a/command", "A's");
        XPLMRegisterCommandHandler(aCommand, A::handler, 1, bCommand);
    }
    host.loops.setFrameRate(60.0);
    host.loops.runFrames(1);
    host.hotkeys.press('a', xplm_DownFlag);
    XPLMCommandOnce(aCommand);
    {
        CallContext::Scope asB(host.context, b.id());
        EXPECT_EQ(XPLMGetDatai(aRef), 0);
        XPLMSetDatai(aRef, 7);
        EXPECT_EQ(XPLMGetMyID(), b.id());
    }
    EXPECT_EQ(A::value, 7) << "B's write reached A's accessor";
    EXPECT_EQ(gSeen, (std::vector<std::string>{"loop 1", "loop 4", "hotkey 1", "handler 1", "handler 4",
                                               "handler after 4", "handler after 1", "read 1", "write 1"}));
}

TEST_F(TwoPlugins, OnePluginAloneReadsStraightAndStillRunsAsItself) {
    b.unload();  // A alone: the reads take the fast path
    XPLMDataRef ref = nullptr;
    A::onStart = [&] { ref = registerInt("test/a/value", 0, A::read, nullptr); };
    ASSERT_EQ(a.start(), 1);
    gSeen.clear();
    A::value = 3;
    EXPECT_EQ(XPLMGetDatai(ref), 3);
    EXPECT_EQ(gSeen, (std::vector<std::string>{"read 1"}));
}

// ------------------------------------------------------------ What each owns

TEST_F(TwoPlugins, EachPluginsLeftoversAreItsOwnAndGoWithIt) {
    A::onStart = [] {
        XPLMRegisterFlightLoopCallback(A::loop, 1.0f, nullptr);
        registerInt("test/a/value", 0, A::read, nullptr);
    };
    B::onStart = [] {
        XPLMRegisterFlightLoopCallback(B::loop, 1.0f, nullptr);
        XPLMRegisterHotKey('b', xplm_DownFlag, "b", B::key, nullptr);
        XPLMRegisterCommandHandler(XPLMCreateCommand("test/b/command", ""), B::handler, 0, nullptr);
        const int item = XPLMAppendMenuItem(XPLMFindPluginsMenu(), "B", nullptr, 0);
        XPLMCreateMenu("B", XPLMFindPluginsMenu(), item, B::menu, nullptr);
        registerInt("test/b/value", 0, B::read, nullptr);
    };
    startBoth();
    a.stop();
    b.stop();
    EXPECT_EQ(a.hygieneFaults(),
              (std::vector<std::string>{"flight loop #1 (refcon null) left registered after XPluginStop, due at 1.000 s"}));
    EXPECT_EQ(b.hygieneFaults(),
              (std::vector<std::string>{"flight loop #2 (refcon null) left registered after XPluginStop, due at 1.000 s",
                                        "hotkey key 0x62 flags 0x08 \"b\" left registered after XPluginStop",
                                        "command handler test/b/command (after, refcon null) left registered after "
                                        "XPluginStop",
                                        "menu \"B\" left after XPluginStop"}));
    b.unload();
    ASSERT_EQ(host.loops.list().size(), 1u);
    EXPECT_EQ(host.loops.list()[0].owner, a.id()) << "A's loop stays";
    EXPECT_TRUE(host.hotkeys.list().empty());
    EXPECT_TRUE(host.commands.handlersLeft().empty());
    EXPECT_TRUE(host.menus.items().empty());
    EXPECT_TRUE(host.datarefs.readInt("test/b/value").orphaned);
    EXPECT_FALSE(host.datarefs.readInt("test/a/value").orphaned);
}

TEST_F(TwoPlugins, AnotherPluginsLiveDataRefIsNotTakenOver) {
    A::onStart = [] { registerInt("test/shared", 0, A::read, nullptr); };
    B::onStart = [] { EXPECT_EQ(registerInt("test/shared", 0, B::read, nullptr), nullptr); };
    startBoth();
    EXPECT_EQ(host.faults.lines(),
              (std::vector<std::string>{"XPLMRegisterDataAccessor for test/shared, which plug-in 1 has registered; refused"}));
    EXPECT_EQ(host.faults.plugin(0), b.id());
    a.unload();  // orphaned: B may take it up
    CallContext::Scope asB(host.context, b.id());
    EXPECT_NE(registerInt("test/shared", 0, B::read, nullptr), nullptr);
    B::value = 5;
    EXPECT_EQ(host.datarefs.readInt("test/shared").value, 5);
}

// ------------------------------------------------------------ Orphaned for the others

TEST_F(TwoPlugins, ADisabledPluginsDataRefIsOrphanedForTheOthers) {
    XPLMDataRef ref = nullptr;
    A::onStart = [&] { ref = registerInt("test/a/value", 1, A::read, A::write); };
    startBoth();
    A::value = 9;
    a.disable();
    gSeen.clear();
    {
        CallContext::Scope asB(host.context, b.id());
        EXPECT_EQ(XPLMGetDatai(ref), 0);
        XPLMSetDatai(ref, 1);
        EXPECT_EQ(XPLMIsDataRefGood(ref), 0);
        EXPECT_EQ(XPLMGetDataRefTypes(ref), 0);
    }
    {
        CallContext::Scope asA(host.context, a.id());
        EXPECT_EQ(XPLMGetDatai(ref), 9) << "its own plug-in still reads it";
        EXPECT_EQ(XPLMIsDataRefGood(ref), 1);
    }
    EXPECT_EQ(A::value, 9) << "B's write changed nothing";
    EXPECT_EQ(host.datarefs.peekInt(ref), 9) << "the simulator's own view";
    EXPECT_EQ(gSeen, (std::vector<std::string>{"read 1", "read 1"}));
    EXPECT_TRUE(host.faults.lines().empty());
    a.enable();
    CallContext::Scope asB(host.context, b.id());
    EXPECT_EQ(XPLMGetDatai(ref), 9);
}

// X-Plane's page on XPluginDisable: a disabled plug-in receives no other
// callback; nor does one started and not yet enabled.
TEST_F(TwoPlugins, APluginNotEnabledIsCalledBackForNothing) {
    XPLMCommandRef command = nullptr;
    A::onStart = [&] {
        XPLMRegisterFlightLoopCallback(A::loop, 0.5f, nullptr);
        XPLMRegisterHotKey('a', xplm_DownFlag, "a", A::key, nullptr);
        command = XPLMCreateCommand("test/a/command", "A's");
        XPLMRegisterCommandHandler(command, A::handler, 1, nullptr);
        const int item = XPLMAppendMenuItem(XPLMFindPluginsMenu(), "A", nullptr, 0);
        XPLMAppendMenuItem(XPLMCreateMenu("A", XPLMFindPluginsMenu(), item, A::menu, const_cast<char*>("m")), "Item",
                           const_cast<char*>("i"), 0);
    };
    host.loops.setFrameRate(10.0);
    ASSERT_EQ(a.start(), 1);
    ASSERT_EQ(b.start(), 1);
    gSeen.clear();
    // Each is what the simulator calls into A's code for; how many calls it
    // made: 0 while A is not enabled.
    struct Call {
        const char* what;
        std::function<int()> make;
    };
    const Call calls[] = {
        {"a frame", [&] { return static_cast<int>(host.loops.callCount(A::loop)); }},
        {"a key", [&] { return host.hotkeys.press('a', xplm_DownFlag); }},
        {"a command", [&] { return host.commands.once(command).called; }},
        {"a menu item", [&] { return host.menus.pick("Plugins > A > Item").called ? 1 : 0; }},
        {"a message", [&] {
             XPLMSendMessageToPlugin(XPLM_NO_PLUGIN_ID, 0x02000000, nullptr);
             return static_cast<int>(A::messages.size());
         }},
    };
    for (const char* state : {"started, not yet enabled", "disabled"}) {
        SCOPED_TRACE(state);
        if (std::string(state) == "disabled") {
            ASSERT_EQ(a.enable(), 1);
            a.disable();
            gSeen.clear();
        }
        host.loops.runFor(2.0);
        for (const Call& call : calls) EXPECT_EQ(call.make(), 0) << call.what;
        EXPECT_TRUE(host.menus.pick("Plugins > A > Item").disabled);
        EXPECT_EQ(gSeen, std::vector<std::string>{});
    }
    // Enabled: each call reaches A again; the loop, due long since, comes at
    // the next frame with the time since its last call.
    ASSERT_EQ(a.enable(), 1);
    gSeen.clear();
    const long before = host.loops.callCount(A::loop);
    host.loops.runFrames(1);
    EXPECT_EQ(host.loops.callCount(A::loop), before + 1);
    EXPECT_EQ(host.hotkeys.press('a', xplm_DownFlag), 1);
    EXPECT_EQ(host.commands.once(command).called, 2);
    EXPECT_TRUE(host.menus.pick("Plugins > A > Item").called);
    XPLMSendMessageToPlugin(XPLM_NO_PLUGIN_ID, 0x02000000, nullptr);
    EXPECT_EQ(A::messages.size(), 1u);
    EXPECT_EQ(gSeen, (std::vector<std::string>{"loop 1", "hotkey 1", "handler 1", "handler after 1", "menu m/i 1", "message 1"}));
    EXPECT_TRUE(host.faults.lines().empty()) << host.faults.lines().front();
}

// ------------------------------------------------------------ Finding and messaging plug-ins

TEST_F(TwoPlugins, PluginsAreCountedFoundAndMessagedInLoadOrder) {
    startBoth();
    host.plugins.setPresent(kDataRefEditor, true);
    EXPECT_EQ(XPLMCountPlugins(), 3);
    EXPECT_EQ(XPLMGetNthPlugin(0), a.id());
    EXPECT_EQ(XPLMGetNthPlugin(1), b.id());
    EXPECT_EQ(XPLMGetNthPlugin(2), kDataRefEditorId);
    EXPECT_EQ(XPLMFindPluginBySignature("test.fake2"), b.id());
    b.disable();
    EXPECT_EQ(XPLMIsPluginEnabled(a.id()), 1);
    EXPECT_EQ(XPLMIsPluginEnabled(b.id()), 0);
    EXPECT_EQ(XPLMIsPluginEnabled(99), 0);
    {
        CallContext::Scope asA(host.context, a.id());
        XPLMSendMessageToPlugin(b.id(), 0x02000000, nullptr);  // B is disabled: dropped
        XPLMSendMessageToPlugin(XPLM_NO_PLUGIN_ID, 0x02000001, nullptr);
    }
    b.enable();
    {
        CallContext::Scope asA(host.context, a.id());
        XPLMSendMessageToPlugin(b.id(), 0x02000002, nullptr);
    }
    EXPECT_EQ(A::messages, (std::vector<std::string>{"33554433 from 1"}));
    EXPECT_EQ(B::messages, (std::vector<std::string>{"33554434 from 1"}));
    ASSERT_EQ(host.plugins.received(kDataRefEditor).size(), 1u);
    EXPECT_EQ(host.plugins.received(kDataRefEditor)[0].from, a.id());
    EXPECT_EQ(XPLMGetNthPlugin(3), XPLM_NO_PLUGIN_ID);
    EXPECT_EQ(host.faults.lines(), (std::vector<std::string>{"XPLMGetNthPlugin with index 3, not from 0 to 2"}));
}

TEST_F(TwoPlugins, PluginInfoTakesNullOutputsAndGivesTheAbsolutePathInTheCallersForm) {
    startBoth();
    char name[256] = "", path[512] = "";
    XPLMGetPluginInfo(b.id(), name, nullptr, nullptr, nullptr);
    EXPECT_STREQ(name, "Fake 2");
    XPLMGetPluginInfo(b.id(), nullptr, path, nullptr, nullptr);
    EXPECT_STREQ(path, "/sim/Aircraft/K/plugins/B/lin_x64/B.xpl");
    // A caller with X-Plane's Mac convention gets the HFS form.
    LegacyPaths hfs;
    hfs.toLegacy = [](const std::string& p, bool, std::string* out) {
        *out = "HD" + p;
        std::replace(out->begin(), out->end(), '/', ':');
        return true;
    };
    hfs.separator = ':';
    a.setLegacyPaths(hfs);
    CallContext::Scope asA(host.context, a.id());
    XPLMGetPluginInfo(b.id(), nullptr, path, nullptr, nullptr);
    EXPECT_STREQ(path, "HD:sim:Aircraft:K:plugins:B:lin_x64:B.xpl");
    EXPECT_STREQ(XPLMGetDirectorySeparator(), ":");
    XPLMEnableFeature("XPLM_USE_NATIVE_PATHS", 1);
    XPLMGetPluginInfo(b.id(), nullptr, path, nullptr, nullptr);
    EXPECT_STREQ(path, "/sim/Aircraft/K/plugins/B/lin_x64/B.xpl");
    EXPECT_STREQ(XPLMGetDirectorySeparator(), "/");
    XPLMEnableFeature("XPLM_NO_SUCH_FEATURE", 1);
    EXPECT_EQ(host.faults.lines(),
              (std::vector<std::string>{"XPLMEnableFeature for XPLM_NO_SUCH_FEATURE, a feature X-Plane does not have; ignored"}));
}

// ------------------------------------------------------------ Typed datarefs

using namespace every_type;

TEST_F(TwoPlugins, ADataRefOfSeveralTypesIsReadAndWrittenAsEachThroughItsAccessor) {
    gCell = Cell{};
    XPLMDataRef ref = nullptr;
    A::onStart = [&] {
        ref = XPLMRegisterDataAccessor("test/a/cell", kAllTypes, 1, readI, writeI, readF, writeF, readD, writeD, readVI,
                                       writeVI, readVF, writeVF, readB, writeB, nullptr, nullptr);
    };
    startBoth();
    CallContext::Scope asB(host.context, b.id());
    EXPECT_EQ(XPLMGetDataRefTypes(ref), kAllTypes);
    EXPECT_EQ(XPLMGetDatai(ref), 1);
    EXPECT_EQ(XPLMGetDataf(ref), 2.5f);
    EXPECT_EQ(XPLMGetDatad(ref), 3.25);
    int ints[3] = {};
    EXPECT_EQ(XPLMGetDatavi(ref, nullptr, 0, 0), 3) << "NULL values ask for the size";
    EXPECT_EQ(XPLMGetDatavi(ref, ints, 1, 5), 2);
    EXPECT_EQ(ints[0], 5);
    float floats[2] = {};
    EXPECT_EQ(XPLMGetDatavf(ref, floats, 0, 2), 2);
    EXPECT_EQ(floats[1], 8.5f);
    char bytes[4] = {};
    EXPECT_EQ(XPLMGetDatab(ref, bytes, 2, 4), 2);
    EXPECT_EQ(bytes[0], 'c');
    XPLMSetDatai(ref, 10);
    XPLMSetDataf(ref, 11.5f);
    XPLMSetDatad(ref, 12.5);
    int newInts[1] = {13};
    XPLMSetDatavi(ref, newInts, 2, 1);
    float newFloats[1] = {14.5f};
    XPLMSetDatavf(ref, newFloats, 0, 1);
    char newBytes[1] = {'z'};
    XPLMSetDatab(ref, newBytes, 3, 1);
    EXPECT_EQ(gCell.i, 10);
    EXPECT_EQ(gCell.f, 11.5f);
    EXPECT_EQ(gCell.d, 12.5);
    EXPECT_EQ(gCell.vi[2], 13);
    EXPECT_EQ(gCell.vf[0], 14.5f);
    EXPECT_EQ(gCell.b[3], 'z');
    EXPECT_EQ(gCell.calls, (std::vector<std::string>{"i", "f", "d", "vi", "vi", "vf", "b", "I", "F", "D", "VI", "VF", "B"}));
    EXPECT_TRUE(host.faults.lines().empty());
}

TEST_F(TwoPlugins, TypesADataRefLacksAndWritesToReadOnlyOnesAreFaultsOfTheCaller) {
    XPLMDataRef ref = nullptr, readOnly = nullptr;
    A::onStart = [&] {
        ref = registerInt("test/a/int", 1, A::read, A::write);
        readOnly = registerInt("test/a/fixed", 0, A::read, A::write);
    };
    startBoth();
    A::value = 4;
    CallContext::Scope asB(host.context, b.id());
    EXPECT_EQ(XPLMGetDataf(ref), 0.0f);
    XPLMSetDatad(ref, 2.0);
    XPLMSetDatai(readOnly, 5);
    EXPECT_EQ(A::value, 4);
    EXPECT_EQ(host.faults.lines(),
              (std::vector<std::string>{"XPLMGetDataf for test/a/int, which has no float reader (it is int); reads 0",
                                        "XPLMSetDatad for test/a/int, which has no double writer (it is int); nothing written",
                                        "XPLMSetDatai for test/a/fixed, which is read-only; refused"}));
    for (std::size_t i = 0; i < host.faults.lines().size(); ++i) EXPECT_EQ(host.faults.plugin(i), b.id());
}

// Real plug-ins read datarefs they did not find at start-up.
TEST_F(TwoPlugins, NullAndUnregisteredHandlesReadZeroAndChangeNothing) {
    XPLMDataRef gone = nullptr;
    A::onStart = [&] {
        gone = registerInt("test/a/gone", 1, A::read, A::write);
        XPLMUnregisterDataAccessor(gone);
    };
    startBoth();
    A::value = 3;
    for (XPLMDataRef ref : {static_cast<XPLMDataRef>(nullptr), gone}) {
        EXPECT_EQ(XPLMGetDatai(ref), 0);
        EXPECT_EQ(XPLMGetDataf(ref), 0.0f);
        EXPECT_EQ(XPLMGetDatavi(ref, nullptr, 0, 0), 0);
        XPLMSetDatai(ref, 1);
        XPLMSetDatavf(ref, nullptr, 0, 1);
        EXPECT_EQ(XPLMIsDataRefGood(ref), 0);
        EXPECT_EQ(XPLMGetDataRefTypes(ref), 0);
    }
    EXPECT_EQ(A::value, 3);
    EXPECT_TRUE(host.faults.lines().empty());
}

TEST(SimulatorDataRefs, TheClockDataRefsFollowTheSimulatedClock) {
    Host host;
    CurrentHost scope(host);
    XPLMDataRef running = XPLMFindDataRef("sim/time/total_running_time_sec");
    XPLMDataRef network = XPLMFindDataRef("sim/network/misc/network_time_sec");
    XPLMDataRef period = XPLMFindDataRef("sim/operation/misc/frame_rate_period");
    XPLMDataRef replay = XPLMFindDataRef("sim/time/is_in_replay");
    for (XPLMDataRef ref : {running, network, period}) {
        ASSERT_NE(ref, nullptr);
        EXPECT_EQ(XPLMGetDataRefTypes(ref), xplmType_Float);
    }
    ASSERT_NE(replay, nullptr);
    EXPECT_EQ(XPLMGetDataRefTypes(replay), xplmType_Int);
    host.loops.setFrameRate(50.0);
    EXPECT_FLOAT_EQ(XPLMGetDataf(period), 0.02f) << "a frame's length before the first frame";
    host.loops.runFor(2.5);
    EXPECT_FLOAT_EQ(XPLMGetDataf(running), 2.5f);
    EXPECT_FLOAT_EQ(XPLMGetDataf(network), 2.5f);
    EXPECT_FLOAT_EQ(XPLMGetDataf(period), 0.02f);
    EXPECT_FLOAT_EQ(XPLMGetElapsedTime(), 2.5f);
    EXPECT_EQ(XPLMGetDatai(replay), 0);
    XPLMSetDataf(running, 0.0f);
    XPLMSetDatai(replay, 1);
    EXPECT_EQ(XPLMGetDatai(replay), 0);
    EXPECT_EQ(XPLMGetDatai(running), 0);
    EXPECT_EQ(host.faults.lines(),
              (std::vector<std::string>{
                  "XPLMSetDataf for sim/time/total_running_time_sec, which is read-only; refused",
                  "XPLMSetDatai for sim/time/is_in_replay, which is read-only; refused",
                  "XPLMGetDatai for sim/time/total_running_time_sec, which has no int reader (it is float); reads 0"}));
    // The weapons' switches are ints a plug-in may set.
    XPLMDataRef bombs = XPLMFindDataRef("sim/cockpit/weapons/bombs_armed");
    XPLMSetDatai(bombs, 1);
    EXPECT_EQ(XPLMGetDatai(bombs), 1);
}

// ------------------------------------------------------------ Created flight loops

std::vector<std::string> gLoopCalls;
float namedLoop(float, float, int, void* refcon) {
    gLoopCalls.push_back(static_cast<const char*>(refcon) + std::string("@") +
                         std::to_string(std::lround(Host::current()->loops.now() * 1000)));
    return 0.0f;
}

XPLMFlightLoopID createLoop(int phase, const char* name) {
    XPLMCreateFlightLoop_t params{static_cast<int>(sizeof(XPLMCreateFlightLoop_t)), phase, namedLoop,
                                  const_cast<char*>(name)};
    return XPLMCreateFlightLoop(&params);
}

class CreatedLoops : public ::testing::Test {
protected:
    Host host;
    CurrentHost scope{host};
    void SetUp() override {
        gLoopCalls.clear();
        host.loops.setFrameRate(10.0);
    }
};

TEST_F(CreatedLoops, ALoopIsMadeUnscheduledAndRunsInItsPhase) {
    XPLMRegisterFlightLoopCallback(namedLoop, -1.0f, const_cast<char*>("legacy"));
    XPLMFlightLoopID after = createLoop(xplm_FlightLoop_Phase_AfterFlightModel, "after");
    XPLMFlightLoopID before = createLoop(xplm_FlightLoop_Phase_BeforeFlightModel, "before");
    host.loops.runFrames(2);
    EXPECT_EQ(gLoopCalls, (std::vector<std::string>{"legacy@100"})) << "created loops wait to be scheduled";
    gLoopCalls.clear();
    XPLMScheduleFlightLoop(after, -1.0f, 1);
    XPLMScheduleFlightLoop(before, -1.0f, 1);
    XPLMRegisterFlightLoopCallback(namedLoop, -1.0f, const_cast<char*>("legacy"));
    host.loops.runFrames(1);
    // Before the flight model: the legacy loop and "before", in registration
    // order; after it: "after".
    EXPECT_EQ(gLoopCalls, (std::vector<std::string>{"legacy@300", "before@300", "after@300"}));
    XPLMDestroyFlightLoop(after);
    XPLMScheduleFlightLoop(after, 1.0f, 1);
    EXPECT_EQ(host.faults.lines(), (std::vector<std::string>{"XPLMScheduleFlightLoop with an unknown flight loop"}));
}

TEST_F(CreatedLoops, ScheduleCountsFromNowOrFromTheLastCall) {
    struct Case {
        const char* what;
        float interval;
        int relative;
        std::vector<std::string> calls;  // of the frames from 0.5 s to 1.5 s
    };
    const Case cases[] = {
        // Scheduled at 0.5 s, the loop's last call at 0.1 s.
        {"seconds from now", 0.3f, 1, {"loop@800"}},
        {"seconds from the last call, past: the next frame", 0.3f, 0, {"loop@600"}},
        {"seconds from the last call, still ahead", 0.6f, 0, {"loop@700"}},
        {"frames from now", -3.0f, 1, {"loop@800"}},
        {"frames from the last call, still ahead", -6.0f, 0, {"loop@700"}},
        {"frames from the last call, past: the next frame", -1.0f, 0, {"loop@600"}},
        {"not at all", 0.0f, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.reset();
        host.loops.setFrameRate(10.0);
        gLoopCalls.clear();
        XPLMFlightLoopID id = createLoop(xplm_FlightLoop_Phase_BeforeFlightModel, "loop");
        XPLMScheduleFlightLoop(id, -1.0f, 1);
        host.loops.runFor(0.1);  // called at 0.1 s, returns 0
        gLoopCalls.clear();
        host.loops.runFor(0.4);
        XPLMScheduleFlightLoop(id, c.interval, c.relative);
        host.loops.runFor(1.0);
        EXPECT_EQ(gLoopCalls, c.calls);
    }
}

TEST_F(CreatedLoops, MisuseIsAFaultAndMakesNoLoop) {
    XPLMCreateFlightLoop_t shortStruct{8, 0, namedLoop, nullptr};
    XPLMCreateFlightLoop_t noCallback{static_cast<int>(sizeof(XPLMCreateFlightLoop_t)), 0, nullptr, nullptr};
    XPLMCreateFlightLoop_t badPhase{static_cast<int>(sizeof(XPLMCreateFlightLoop_t)), 2, namedLoop, nullptr};
    EXPECT_EQ(XPLMCreateFlightLoop(nullptr), nullptr);
    EXPECT_EQ(XPLMCreateFlightLoop(&shortStruct), nullptr);
    EXPECT_EQ(XPLMCreateFlightLoop(&noCallback), nullptr);
    EXPECT_EQ(XPLMCreateFlightLoop(&badPhase), nullptr);
    XPLMDestroyFlightLoop(reinterpret_cast<XPLMFlightLoopID>(0x1234));
    EXPECT_TRUE(host.loops.empty());
    EXPECT_EQ(host.faults.lines(),
              (std::vector<std::string>{
                  "XPLMCreateFlightLoop without its parameters; refused",
                  "XPLMCreateFlightLoop with a structSize of 8, less than the 24 bytes of its fields; refused",
                  "XPLMCreateFlightLoop with a null callback; refused",
                  "XPLMCreateFlightLoop with phase 2, neither 0 (before the flight model) nor 1 (after it); refused",
                  "XPLMDestroyFlightLoop with an unknown flight loop"}));
}

// ------------------------------------------------------------ Menus

TEST_F(TwoPlugins, MenusAreEachPluginsOwnAndAPickCallsTheHandlerAsItsOwner) {
    XPLMMenuID aMenu = nullptr;
    A::onStart = [&] {
        EXPECT_EQ(XPLMAppendMenuItem(XPLMFindPluginsMenu(), "A", nullptr, 0), 0);
        aMenu = XPLMCreateMenu("A", XPLMFindPluginsMenu(), 0, A::menu, const_cast<char*>("a-menu"));
        EXPECT_EQ(XPLMAppendMenuItem(aMenu, "First", const_cast<char*>("first"), 0), 0);
        EXPECT_EQ(XPLMAppendMenuItem(aMenu, "Second", const_cast<char*>("second"), 0), 1);
    };
    B::onStart = [&] {
        // B's own items of the Plugins menu count from 0 too.
        EXPECT_EQ(XPLMAppendMenuItem(XPLMFindPluginsMenu(), "B", nullptr, 0), 0);
        EXPECT_EQ(XPLMAppendMenuItem(aMenu, "Intruder", nullptr, 0), -1);
        EXPECT_EQ(XPLMCreateMenu("B", XPLMFindPluginsMenu(), 1, B::menu, nullptr), nullptr);
        XPLMDestroyMenu(aMenu);
        XPLMDestroyMenu(XPLMFindPluginsMenu());
    };
    startBoth();
    std::vector<std::string> paths;
    for (const MenuItemView& item : host.menus.items()) paths.push_back(item.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"Plugins > A", "Plugins > A > First", "Plugins > A > Second", "Plugins > B"}));
    EXPECT_TRUE(host.menus.pick("Plugins > A > Second").called);
    EXPECT_EQ(gSeen, (std::vector<std::string>{"menu a-menu/second 1"}));
    EXPECT_TRUE(host.menus.pick("Plugins > A").submenu);
    EXPECT_FALSE(host.menus.pick("Plugins > A > Third").found);
    EXPECT_FALSE(host.menus.pick("Plugins > B").called) << "the Plugins menu itself has no handler";
    EXPECT_EQ(host.faults.lines(),
              (std::vector<std::string>{
                  "XPLMAppendMenuItem with the menu \"A\" of plug-in 1: a plug-in sees only its own menus",
                  "XPLMCreateMenu on item 1 of \"Plugins\", which the plug-in has not appended; refused",
                  "XPLMDestroyMenu with the menu \"A\" of plug-in 1: a plug-in sees only its own menus",
                  "XPLMDestroyMenu for the simulator's Plugins menu; refused"}));
    CallContext::Scope asA(host.context, a.id());
    XPLMDestroyMenu(aMenu);
    EXPECT_FALSE(host.menus.pick("Plugins > A > Second").found);
    EXPECT_TRUE(host.menus.menusOf(a.id()).empty());
}

// ------------------------------------------------------------ Folders and the aircraft

class Folder : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("orvane-folder-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "sub");
        for (const char* name : {"b.lua", "a.lua", "ccc.lua"}) std::ofstream(dir / name) << "x";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

// XPLMGetDirectoryContents as its SDK page has it: the names as
// NUL-terminated strings one after the other, an index (when given)
// pointing at each, a zero-length name and a NULL entry marking the end,
// 1 when the caller had capacity for every name. X-Plane fills every entry
// and byte it is given: the end marks come only where there is room, so
// that an index of one entry gets one name (a scripting plug-in walks a
// folder so, a name a call), and a name that does not fit is not written in
// part. Each call below gets fresh buffers of '#' and entries of 0x1.
struct Listing {
    int result = -1, total = -1, returned = -1;
    std::vector<std::string> names;  // those the index points at, or the buffer holds, in order
    bool endName = false;            // the zero-length name after the last
    bool endEntry = false;           // the NULL entry after the last pointer
    bool untouchedPast = true;       // nothing written past the names and marks
};

constexpr const char kFilled = '#';
char* const kUnset = reinterpret_cast<char*>(1);

Listing list(const std::vector<std::string>& names, int first, int size, int indexCount, bool withIndex = true) {
    std::vector<char> buffer(static_cast<std::size_t>(size) + 8, kFilled);
    std::vector<char*> index(static_cast<std::size_t>(indexCount) + 4, kUnset);
    Listing l;
    l.result = directoryContents(&names, first, buffer.data(), size, withIndex ? index.data() : nullptr, indexCount,
                                 &l.total, &l.returned);
    std::size_t used = 0;
    for (int i = 0; i < l.returned; ++i) {
        const char* name = buffer.data() + used;
        if (withIndex) {
            EXPECT_EQ(index[static_cast<std::size_t>(i)], name) << "entry " << i;
        }
        l.names.push_back(name);
        used += std::strlen(name) + 1;
    }
    l.endName = used < buffer.size() && buffer[used] == '\0';
    const std::size_t pastName = used + (l.endName ? 1 : 0);
    for (std::size_t b = pastName; b < buffer.size(); ++b) l.untouchedPast = l.untouchedPast && buffer[b] == kFilled;
    const std::size_t entry = static_cast<std::size_t>(l.returned);
    l.endEntry = withIndex && index[entry] == nullptr;
    for (std::size_t e = entry + (l.endEntry ? 1 : 0); withIndex && e < index.size(); ++e)
        l.untouchedPast = l.untouchedPast && index[e] == kUnset;
    return l;
}

// The folder of the fixture: a.lua, b.lua, ccc.lua and the folder sub,
// 6, 6, 8 and 4 bytes with their NULs.
const std::vector<std::string> kNames = {"a.lua", "b.lua", "ccc.lua", "sub"};
const std::size_t kEnds[] = {6, 12, 20, 24};  // the bytes the first 1, 2, 3, 4 names take

TEST_F(Folder, NamesComeSortedFilesAndFoldersAlike) {
    std::vector<std::string> names;
    ASSERT_TRUE(folderNames(dir.string(), &names));
    EXPECT_EQ(names, kNames);
}

TEST_F(Folder, EveryBufferSizeGetsTheWholeNamesThatFitAndTheEndWhereThereIsRoom) {
    for (int size = 0; size <= 27; ++size) {
        for (bool withIndex : {true, false}) {
            SCOPED_TRACE("a buffer of " + std::to_string(size) + (withIndex ? " bytes, an index of 10" : " bytes, no index"));
            const Listing l = list(kNames, 0, size, 10, withIndex);
            int fit = 0;
            for (std::size_t end : kEnds) fit += end <= static_cast<std::size_t>(size) ? 1 : 0;
            EXPECT_EQ(l.returned, fit);
            EXPECT_EQ(l.names, std::vector<std::string>(kNames.begin(), kNames.begin() + fit));
            EXPECT_EQ(l.total, 4);
            EXPECT_EQ(l.result, fit == 4 ? 1 : 0) << "1 only when every name fitted";
            const std::size_t used = fit == 0 ? 0 : kEnds[fit - 1];
            EXPECT_EQ(l.endName, used < static_cast<std::size_t>(size)) << "the empty name only where it fits";
            EXPECT_EQ(l.endEntry, withIndex);
            EXPECT_TRUE(l.untouchedPast);
        }
    }
}

TEST_F(Folder, EveryIndexSizeGetsAsManyNamesAndItsNullWhereThereIsRoom) {
    for (int entries = 0; entries <= 6; ++entries) {
        SCOPED_TRACE("an index of " + std::to_string(entries));
        const Listing l = list(kNames, 0, 100, entries);
        const int fit = std::min(entries, 4);
        EXPECT_EQ(l.returned, fit);
        EXPECT_EQ(l.names, std::vector<std::string>(kNames.begin(), kNames.begin() + fit));
        EXPECT_EQ(l.result, fit == 4 ? 1 : 0);
        EXPECT_EQ(l.endEntry, entries > fit) << "the NULL only where the index has an entry left";
        EXPECT_TRUE(l.endName);
        EXPECT_TRUE(l.untouchedPast);
    }
}

TEST_F(Folder, FromEveryOffsetTheNamesLeft) {
    struct Case {
        int first;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {-1, kNames},  // read as the first
        {0, kNames},
        {2, {"ccc.lua", "sub"}},
        {3, {"sub"}},
        {4, {}},  // at the end: none, and nothing was left out
        {9, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.first));
        const Listing l = list(kNames, c.first, 100, 10);
        EXPECT_EQ(l.names, c.names);
        EXPECT_EQ(l.result, 1);
        EXPECT_TRUE(l.endName && l.endEntry && l.untouchedPast);
    }
}

// A scripting plug-in's loop: one entry, the next offset each time, until
// the call says every name it was asked for came back.
TEST_F(Folder, AnIndexOfOneWalksTheFolderANameACall) {
    std::vector<std::string> walked;
    for (int first = 0;; ++first) {
        SCOPED_TRACE("from " + std::to_string(first));
        const Listing l = list(kNames, first, 300, 1);
        ASSERT_LE(first, 4);
        EXPECT_EQ(l.endEntry, false) << "an index of one holds its name, no NULL";
        walked.insert(walked.end(), l.names.begin(), l.names.end());
        if (l.result == 1) break;
        ASSERT_EQ(l.returned, 1);
    }
    EXPECT_EQ(walked, kNames);
}

TEST_F(Folder, AFolderThatIsNotThereHasNoNames) {
    Host host;
    CurrentHost scope(host);
    char buffer[64];
    char* index[4];
    int total = -1, returned = -1;
    EXPECT_EQ(XPLMGetDirectoryContents((dir / "missing").string().c_str(), 0, buffer, sizeof buffer, index, 4, &total,
                                       &returned),
              0);
    EXPECT_EQ(total, 0);
    EXPECT_EQ(returned, 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(index[0], nullptr);
    EXPECT_EQ(XPLMGetDirectoryContents(dir.string().c_str(), 0, buffer, sizeof buffer, nullptr, 0, nullptr, nullptr), 1);
    EXPECT_STREQ(buffer, "a.lua");
}

TEST(Aircraft, TheUsersAircraftIsModelZero) {
    Host host;
    CurrentHost scope(host);
    char file[256] = "#", path[512] = "#";
    XPLMGetNthAircraftModel(0, file, path);
    EXPECT_STREQ(file, "") << "no aircraft loaded";
    host.setAircraftPath("/sim/Aircraft/Kestrine/Kestrine.acf");
    XPLMGetNthAircraftModel(0, file, path);
    EXPECT_STREQ(file, "Kestrine.acf");
    EXPECT_STREQ(path, "/sim/Aircraft/Kestrine/Kestrine.acf");
    XPLMGetNthAircraftModel(1, file, path);
    EXPECT_STREQ(file, "");
    EXPECT_STREQ(path, "");
}

}  // namespace
