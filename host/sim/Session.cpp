#include "Session.h"

#include <filesystem>

#include "Keys.h"

#if !defined(_WIN32)
#include "MacPlugin.h"
#endif

namespace orvane_sim {

Session::Session(const Options& options) : options_(options), folder_(options.simFolder, options.replaceIni) {
    host_.setSystemPath(folder_.systemPath());
    host_.loops.setFrameRate(options_.fps);
}

Session::~Session() {
    if (library_.isOpen()) unload();
}

bool Session::writeSetupFile(const std::string& bytes, std::string* error) { return folder_.writeSetupFile(bytes, error); }

bool Session::removeSetupFile(std::string* error) { return folder_.removeSetupFile(error); }

void Session::useLongSystemPath(bool on) {
    longSystemPath_ = on;
    // Only a Mac plug-in's HFS form can fail, and the added x's change nothing there.
    std::string unused;
    applySystemPath(&unused);
}

bool Session::applySystemPath(std::string* error) {
    const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
    std::string path = folder_.systemPath();
    if (longSystemPath_) path += std::string(500, 'x') + separator;
#if !defined(_WIN32)
    // X-Plane on the Mac names its folder in HFS form.
    if (library_.isMachO() && !hfsFolderPath(path, &path)) {
        *error = "the Mac's HFS paths cannot name the simulator folder " + folder_.systemPath();
        return false;
    }
#else
    (void)error;
#endif
    host_.setSystemPath(path);
    return true;
}

bool Session::load(std::string* error) {
    if (library_.isOpen()) {
        *error = "the plug-in is already loaded";
        return false;
    }
    if (!folder_.ok()) {
        *error = folder_.error();
        return false;
    }
    if (!library_.open(options_.pluginPath, error)) return false;
    if (!applySystemPath(error)) {
        library_.close();
        return false;
    }
    host_.plugin.attach(library_.entryPoints());
    return true;
}

void Session::unload() {
    if (host_.plugin.state() != orvane_host::PluginState::Detached) host_.plugin.unload();
    library_.close();
}

int Session::press(const std::string& combination, std::string* error) {
    unsigned char key = 0;
    int flags = 0;
    if (!parseKeyCombination(combination, &key, &flags, error)) return -1;
    return host_.hotkeys.press(key, flags);
}

}  // namespace orvane_sim
