// The plug-ins installed in a simulator folder, found as X-Plane finds them:
// first the global ones, each folder of Resources/plugins/, then those of
// the user's aircraft, each folder of Aircraft/NAME/plugins/; in each place
// the folders in the order of their names; in each folder the first of
// X-Plane's layouts that holds a plug-in for this platform:
// FOLDER/<platform>_x64/FOLDER.xpl, FOLDER/64/<platform>.xpl,
// FOLDER/<platform>.xpl.
#ifndef ORVANE_SIM_PLUGINFINDER_H
#define ORVANE_SIM_PLUGINFINDER_H

#include <string>
#include <vector>

namespace orvane_sim {

struct FoundPlugin {
    std::string folder;     // the plug-in's folder's name
    std::string path;       // the .xpl, native and absolute
    bool aircraft = false;  // in the aircraft's plugins folder, not Resources/plugins
};

struct PluginSearch {
    std::vector<FoundPlugin> found;
    // The folders that hold no plug-in for this platform, native and absolute.
    std::vector<std::string> skipped;
};

// `root`: the simulator folder; `aircraft`: the user's aircraft's folder
// name, or empty for none. `platform`: "lin", "win" or "mac".
PluginSearch findPlugins(const std::string& root, const std::string& aircraft, const std::string& platform);

// "FOLDER/<platform>_x64/FOLDER.xpl, 64/<platform>.xpl or <platform>.xpl":
// where a plug-in of a folder is looked for, for a transcript.
std::string layoutsLookedFor(const std::string& folder);

}  // namespace orvane_sim

#endif  // ORVANE_SIM_PLUGINFINDER_H
