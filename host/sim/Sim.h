// orvane-sim: the headless host as a program. It loads a built .xpl the way
// the simulator does (by the five entry points' names), gives it a simulator
// folder with a setup file, and plays scenarios against it.
//
// The pieces are usable on their own, e.g. by a benchmark:
//
//     orvane_sim::Options options;
//     options.pluginPath = "build/linux/src/lin.xpl";
//     options.fps = 60;
//     orvane_sim::Session session(options);
//     std::string error;
//     session.writeSetupFile("[CONFIG]\nDOOR1TRANSITTIME=0.01\nDOOR1HOTKEY=F1\n", &error);
//     session.load(&error);
//     session.host().start();
//     session.host().enable();
//     session.press("F1", &error);
//     session.host().runFor(3600.0);
#ifndef ORVANE_SIM_H
#define ORVANE_SIM_H

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Host.h"

namespace orvane_sim {

struct Options {
    std::string pluginPath;  // the .xpl to load
    double fps = 0.0;        // > 0: frame mode at this rate; 0: exact mode (a scenario can change it)
    bool timeline = false;   // print door movements as they happen
    std::string tracePath;   // CSV of the door datarefs whenever one changes
    std::string plotPath;    // SVG chart of the seven doors over time
    std::string iniPath;     // setup file written before the scenario begins
    std::string simFolder;   // the simulator folder to use; empty: a temporary one, removed after
};

// A loaded plug-in library and its five entry points, found by name.
class PluginLibrary {
public:
    PluginLibrary() = default;
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    // false with a message naming the file (by its file name) and what is missing.
    bool open(const std::string& path, std::string* error);
    void close();
    bool isOpen() const { return handle_ != nullptr; }
    const orvane_host::PluginEntryPoints& entryPoints() const { return entry_; }

private:
    void* handle_ = nullptr;
    orvane_host::PluginEntryPoints entry_;
};

// The simulator's folder: the plug-in finds its setup file in
// Resources/plugins/Orvane/ below it.
class SimFolder {
public:
    explicit SimFolder(const std::string& given);  // empty: a new temporary folder
    ~SimFolder();
    SimFolder(const SimFolder&) = delete;
    SimFolder& operator=(const SimFolder&) = delete;

    bool ok() const { return ok_; }
    // The folder as XPLMGetSystemPath gives it: native separators, one at the end.
    const std::string& systemPath() const { return systemPath_; }
    bool writeSetupFile(const std::string& bytes, std::string* error);
    void removeSetupFile();

private:
    std::string root_;        // native path, no separator at the end
    std::string systemPath_;  // root_ plus a separator
    bool temporary_ = false;
    bool ok_ = false;
};

// One host, one simulator folder, one plug-in: what scenarios run on.
// It makes its host current for its lifetime.
class Session {
public:
    explicit Session(const Options& options);
    ~Session();

    orvane_host::Host& host() { return host_; }
    SimFolder& folder() { return folder_; }
    const Options& options() const { return options_; }

    bool writeSetupFile(const std::string& bytes, std::string* error);
    void removeSetupFile();
    // A system path too long for the plug-in to form its setup file's path.
    void useLongSystemPath(bool on);

    // Opens the plug-in library and attaches it to the host.
    bool load(std::string* error);
    // The host's unload (stop if needed, orphan datarefs), then closes the library.
    void unload();
    bool loaded() const { return library_.isOpen(); }

    // Presses a key combination written as in the setup file, e.g.
    // "SHIFT+CONTROL+F5": modifier names, then the key name, joined by '+'.
    // Returns the number of hotkeys that fired, -1 for a name not in the tables.
    int press(const std::string& combination, std::string* error);

private:
    Options options_;
    orvane_host::Host host_;
    orvane_host::CurrentHost current_{host_};
    SimFolder folder_;
    PluginLibrary library_;
};

// Key combinations in the setup file's words, by the plug-in's own tables.
bool parseKeyCombination(const std::string& text, unsigned char* key, int* flags, std::string* error);
// "SHIFT+CONTROL+F5"; a key without a name is written 0xNN.
std::string describeKeyCombination(unsigned char key, int flags);

// The seven door datarefs, in door order, and short names for them.
int doorCount();
const char* doorDataRef(int door);
const char* doorShortName(int door);  // "missile", "rocket", ... "door3"
const char* doorLabel(int door);      // "missile door", "rocket door", ... "door 3"

// Runs a scenario file; writes the transcript to `out`. Returns 0 when every
// expectation held and no fault was seen, 1 when one failed, 2 for a
// scenario that could not be read or run (message on stderr).
int runScenarioFile(const std::string& path, const Options& options, std::FILE* out);

// Explains how the plug-in will read a setup file, line by line, with every
// problem in it and the log lines the plug-in will write. fps > 0 adds the
// travel times at that frame rate. Returns 0 without warnings, 1 with
// warnings, 2 when the plug-in could not read the file (the message, on
// stderr, begins with `program`).
int checkSetupFile(const std::string& path, double fps, std::FILE* out, const char* program = "orvane-sim");

// Formats seconds as "S.mmm" from integer milliseconds, the same on every platform.
std::string formatSeconds(double seconds);
// A decimal with at most `decimals` places, trailing zeros dropped: "0.02", "1.5", "3".
std::string formatDecimal(double value, int decimals);

}  // namespace orvane_sim

#if defined(_WIN32)
#if defined(ORVANE_SIM_BUILD)
#define ORVANE_SIM_API extern "C" __declspec(dllexport)
#else
#define ORVANE_SIM_API extern "C" __declspec(dllimport)
#endif
#else
#define ORVANE_SIM_API extern "C"
#endif

// The whole command line of orvane-sim; on Windows it lives in our
// XPLM_64.dll, with the host, and orvane-sim.exe only calls it.
ORVANE_SIM_API int orvane_sim_main(int argc, char** argv);

#endif  // ORVANE_SIM_H
