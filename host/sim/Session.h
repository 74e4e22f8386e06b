// One host, one simulator folder, and the plug-ins it runs: those installed
// in a simulator folder the user names, as X-Plane finds them, and those
// given as --plugin files, installed in it. What scenarios run on. The
// session makes its host current for its lifetime.
//
//     orvane_sim::Options options;
//     options.pluginPath = "build/linux/src/lin.xpl";
//     orvane_sim::Session session(options);   // frame mode at 60 fps
//     std::string error;
//     session.writeSetupFile("[CONFIG]\nDOOR1TRANSITTIME=0.01\nDOOR1HOTKEY=F1\n", &error);
//     session.load(&error);   // installs it as Resources/plugins/Orvane/lin_x64/Orvane.xpl
//     session.host().plugin.start();
//     session.host().plugin.enable();
//     session.press("F1", &error);
//     session.host().loops.runFor(3600.0);
#ifndef ORVANE_SIM_SESSION_H
#define ORVANE_SIM_SESSION_H

#include <memory>
#include <string>
#include <vector>

#include "Host.h"
#include "Loader.h"
#include "SimFolder.h"

namespace orvane_sim {

// X-Plane calls flight loops once a frame; 60 fps is a common rate.
constexpr double kDefaultFps = 60.0;
// Where the pictures of the aircraft's objects go without --pictures.
constexpr const char* kDefaultPicturesFolder = "orvane-doors";

struct Options {
    std::string pluginPath;  // the .xpl to load (and install as `install` says)
    // Further .xpl files, each installed beside the first in a folder named
    // after its file (companion.xpl: FOLDER companion).
    std::vector<std::string> morePlugins;
    // > 0: frame mode at this rate; 0: exact mode. Set on the command line
    // (fpsGiven), it wins over the scenario's own fps and exact lines.
    double fps = kDefaultFps;
    bool fpsGiven = false;
    bool timeline = false;   // print door movements as they happen
    std::string tracePath;   // CSV of the door datarefs whenever one changes
    std::string plotPath;    // SVG chart of the doors over time
    std::string iniPath;     // setup file written before the scenario begins; wins over the scenario's ini lines
    std::string simFolder;   // the simulator folder to use; empty: a temporary one, removed after
    bool replaceIni = false; // an author's Orvane.ini in simFolder may be replaced (saved as Orvane.ini.bak)
    bool strict = false;     // every plug-in is held as a plug-in under test (PluginRole)
    bool cleanSetupFile = false;  // a warning of orvane-check's about a setup file the plug-in reads fails the run
    std::vector<std::string> objPaths;  // objects read beside the aircraft's, each at the origin
    std::string picturesFolder;         // a sheet a door and the viewer; empty: kDefaultPicturesFolder for the
                                        // aircraft's own objects, none for --obj's alone
    // X-Plane's lists of its datarefs and commands (Lists.h); empty: the
    // simulator folder's, if it holds them.
    std::string dataRefList;
    std::string commandList;
    Install install;         // where in the simulator folder the plug-in is installed
};

// How a run holds a plug-in to X-Plane's rules.
enum class PluginRole {
    // A --plugin file, Orvane itself wherever it is installed (the plug-in
    // orvane-sim is for), or with --strict any plug-in: what X-Plane would
    // tolerate of it (orvane_host::Misuse) is a fault, and fails the run.
    UnderTest,
    // Another plug-in found in the simulator folder, which an author
    // previewing an aircraft cannot mend: what X-Plane tolerates of it is a
    // warning, and counts not against the run.
    Found,
};

// One plug-in the session runs, in load order.
struct SessionPlugin {
    std::string source;       // the --plugin file, or the .xpl found in the folder
    std::string path;         // the .xpl loaded, native and absolute
    std::string folder;       // its folder's name
    // How transcripts name it beside others: its folder's name, and where
    // another plug-in's folder has that name too, its place as well:
    // "Orvane (global)", "Orvane (aircraft)".
    std::string label;
    std::string description;  // `path` as a transcript shows it (SimFolder::describe)
    bool aircraft = false;    // in the aircraft's plugins folder, not Resources/plugins
    bool given = false;       // a --plugin file, installed at `where`
    // X-Plane did not keep it: its signature was another's already (the
    // label of that one, which runs); empty otherwise.
    std::string installedTwice;
    Install where;
    PluginLibrary library;
    orvane_host::Plugin* plugin = nullptr;  // its slot in the host
};

class Session {
public:
    explicit Session(const Options& options);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    orvane_host::Host& host() { return host_; }
    SimFolder& folder() { return folder_; }
    const SimFolder& folder() const { return folder_; }
    const Options& options() const { return options_; }

    bool writeSetupFile(const std::string& bytes, std::string* error);
    bool removeSetupFile(std::string* error);
    // A simulator folder whose path is too long for the plug-in to form its
    // setup file's path: the host gives it as the system path and below it
    // as the plug-in's own path.
    void useLongSystemPath(bool on);
    bool longSystemPath() const { return longSystemPath_; }

    // The plug-ins, in load order: found in the simulator folder, then the
    // --plugin files; and the folders skipped for holding no plug-in for
    // this platform (as SimFolder::describe writes them).
    const std::vector<std::unique_ptr<SessionPlugin>>& plugins() const { return plugins_; }
    const std::vector<std::string>& skipped() const { return skipped_; }
    // More than one plug-in: transcripts name the plug-in a line comes from.
    bool several() const { return plugins_.size() > 1; }
    // Those a scenario names by `name`: its label, its folder's name or its
    // signature (two, for a folder's name two plug-ins have).
    std::vector<SessionPlugin*> named(const std::string& name);
    SessionPlugin* byId(int id);
    // How the plug-in with this id is held; the host's own side, and a
    // plug-in not known, as one under test.
    PluginRole role(int id);
    // The other plug-in that runs (started or enabled) under the signature
    // `plugin` gave at its start, or nullptr: X-Plane keeps one plug-in of
    // a signature, the one it loaded first.
    SessionPlugin* holderOfSignature(const SessionPlugin& plugin);
    // The user's aircraft file, Aircraft/NAME/NAME.acf (native), or empty.
    std::string aircraftFile() const;

    // Loads every plug-in that is not loaded, in load order: installs a
    // --plugin file in the simulator folder (the first time), opens it and
    // attaches it to the host with its path. Stops at the first that fails.
    bool load(std::string* error);
    bool load(SessionPlugin& plugin, std::string* error);
    // The host's unload (stop if needed, orphan datarefs), then closes the
    // library: every plug-in, the last loaded first, or one.
    void unload();
    void unload(SessionPlugin& plugin);
    bool loaded() const;
    // The plug-in whose library is being opened (its initializers run) or
    // closed (its destructors run), or nullptr; `opening` says which.
    const SessionPlugin* inLibraryCall(bool* opening) const {
        *opening = opening_ != nullptr;
        return opening_ ? opening_ : closing_;
    }
    // The first plug-in's .xpl, as XPLMGetPluginInfo gives it (in HFS form
    // to a Mac plug-in).
    std::string pluginFilePath() const;

    // Taps a key combination written as in the setup file, e.g.
    // "SHIFT+CONTROL+F5", as X-Plane sends it: the down event, then the up
    // event. Returns the number of hotkeys the two fired, -1 for a name not
    // in the tables.
    int press(const std::string& combination, std::string* error);

private:
    // The folder and the plug-ins' files as X-Plane names them to the
    // loaded plug-ins (HFS on the Mac).
    bool applyPaths(std::string* error);
    std::string filePath(const SessionPlugin& plugin) const;
    void plan();

    Options options_;
    bool longSystemPath_ = false;
    orvane_host::Host host_;
    orvane_host::CurrentHost current_{host_};
    SimFolder folder_;
    std::vector<std::unique_ptr<SessionPlugin>> plugins_;
    std::vector<std::string> skipped_;
    std::string planError_;  // the plug-ins cannot be loaded as given
    const SessionPlugin* opening_ = nullptr;
    const SessionPlugin* closing_ = nullptr;
};

}  // namespace orvane_sim

#endif  // ORVANE_SIM_SESSION_H
