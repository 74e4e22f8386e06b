#include "PluginFinder.h"

#include <algorithm>
#include <filesystem>

namespace orvane_sim {

namespace fs = std::filesystem;

namespace {

// The folders directly in `place`, by name.
std::vector<fs::path> foldersIn(const fs::path& place) {
    std::vector<fs::path> folders;
    std::error_code ec;
    if (!fs::is_directory(place, ec)) return folders;
    for (fs::directory_iterator it(place, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec)) folders.push_back(it->path());
    std::sort(folders.begin(), folders.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
    return folders;
}

void search(const fs::path& place, bool aircraft, const std::string& platform, PluginSearch* out) {
    for (const fs::path& folder : foldersIn(place)) {
        const std::string name = folder.filename().string();
        const fs::path layouts[] = {
            folder / (platform + "_x64") / (name + ".xpl"),
            folder / "64" / (platform + ".xpl"),
            folder / (platform + ".xpl"),
        };
        bool found = false;
        for (const fs::path& binary : layouts) {
            std::error_code ec;
            if (!fs::is_regular_file(binary, ec)) continue;
            out->found.push_back(FoundPlugin{name, fs::path(binary).make_preferred().string(), aircraft});
            found = true;
            break;
        }
        if (!found) out->skipped.push_back(fs::path(folder).make_preferred().string());
    }
}

}  // namespace

PluginSearch findPlugins(const std::string& root, const std::string& aircraft, const std::string& platform) {
    PluginSearch out;
    search(fs::path(root) / "Resources" / "plugins", false, platform, &out);
    if (!aircraft.empty()) search(fs::path(root) / "Aircraft" / aircraft / "plugins", true, platform, &out);
    return out;
}

std::string layoutsLookedFor(const std::string& folder) {
    return "<platform>_x64/" + folder + ".xpl, 64/<platform>.xpl or <platform>.xpl";
}

}  // namespace orvane_sim
