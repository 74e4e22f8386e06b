#include "SimFolder.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Format.h"
#include "Processes.h"

namespace orvane_sim {

namespace fs = std::filesystem;

namespace {

#if defined(_WIN32)
const char kPlatform[] = "win";
#elif defined(__APPLE__)
const char kPlatform[] = "mac";
#else
const char kPlatform[] = "lin";
#endif


// The plug-in's folder below the simulator folder.
fs::path pluginFolder(const Install& install) {
    if (install.aircraft.empty()) return fs::path("Resources") / "plugins" / install.folder;
    return fs::path("Aircraft") / install.aircraft / "plugins" / install.folder;
}

// The .xpl below the plug-in's folder, for `platform`.
fs::path binaryIn(const Install& install, const std::string& platform) {
    switch (install.layout) {
    case PluginLayout::X64: return fs::path(platform + "_x64") / (install.folder + ".xpl");
    case PluginLayout::Fat64: return fs::path("64") / (platform + ".xpl");
    case PluginLayout::Flat: break;
    }
    return fs::path(platform + ".xpl");
}

std::string slashed(const fs::path& path) {
    std::string text = path.generic_string();
    for (char& c : text)
        if (c == '\\') c = '/';
    return text;
}

bool sameBytes(const fs::path& a, const fs::path& b) {
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    if (!x || !y) return false;
    return std::equal(std::istreambuf_iterator<char>(x), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(y), std::istreambuf_iterator<char>());
}

}  // namespace

bool parsePluginLayout(const std::string& word, PluginLayout* layout) {
    if (word == "x64") *layout = PluginLayout::X64;
    else if (word == "64") *layout = PluginLayout::Fat64;
    else if (word == "flat") *layout = PluginLayout::Flat;
    else return false;
    return true;
}

SimFolder::SimFolder(const std::string& given, bool replaceIni, const Install& install)
    : install_(install), replaceIni_(replaceIni) {
    std::error_code ec;
    fs::path root;
    if (!given.empty()) {
        root = fs::absolute(fs::path(given), ec);
        if (ec) {
            error_ = "cannot use the simulator folder " + given + ": " + ec.message();
            return;
        }
    } else {
        static unsigned counter = 0;
        const fs::path base = fs::temp_directory_path(ec);
        if (ec) {
            error_ = "no temporary folder for the simulator folder: " + ec.message();
            return;
        }
        for (int attempt = 0; attempt < 1000 && !temporary_; ++attempt) {
            root = base / ("orvane-sim-" + orvane_host::formatInteger(static_cast<long long>(thisProcessId())) + "-" +
                           orvane_host::formatInteger(counter++));
            temporary_ = fs::create_directory(root, ec) && !ec;
        }
        if (!temporary_) {
            error_ = "cannot make a temporary simulator folder in " + base.string();
            return;
        }
    }
    root_ = root.make_preferred().string();
    while (root_.size() > 1 && (root_.back() == '/' || root_.back() == '\\')) root_.pop_back();
    systemPath_ = root_ + static_cast<char>(fs::path::preferred_separator);
    if (!makeFolders(install_, &error_)) return;
    authorsFile_ = !temporary_ && fs::exists(fs::symlink_status(fs::path(setupFilePath()), ec));
    ok_ = true;
}

bool SimFolder::mayBeShared(const std::string& given, const Install& install, bool installsPlugins) {
    std::error_code ec;
    const fs::path folder = fs::path(given) / pluginFolder(install);
    return !installsPlugins && fs::is_directory(folder / binaryIn(install, install.platform).parent_path(), ec) &&
           fs::is_regular_file(folder / "Orvane.ini", ec);
}

// The folders this run makes in a folder the user named go again after it,
// if nothing else was put in them.
bool SimFolder::makeFolders(const Install& install, std::string* error) {
    std::error_code ec;
    const fs::path folder = fs::path(root_) / pluginFolder(install) / binaryIn(install, install.platform).parent_path();
    fs::path walk;
    for (const fs::path& part : folder) {
        walk /= part;
        if (!temporary_ && !fs::exists(fs::symlink_status(walk, ec)) &&
            std::find(madeFolders_.begin(), madeFolders_.end(), walk.string()) == madeFolders_.end())
            madeFolders_.push_back(walk.string());
    }
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec)) {
        *error = "cannot make the simulator folder " + folder.string() + (ec ? ": " + ec.message() : std::string());
        return false;
    }
    return true;
}

SimFolder::~SimFolder() {
    std::error_code ec;
    if (temporary_) {
        fs::remove_all(fs::path(root_), ec);
        return;
    }
    for (const std::string& copy : installed_) fs::remove(fs::path(copy), ec);
    for (auto it = madeFolders_.rbegin(); it != madeFolders_.rend(); ++it)
        if (fs::is_empty(fs::path(*it), ec) && !ec) fs::remove(fs::path(*it), ec);
}

const char* hostPlatform() { return kPlatform; }

bool runsPlatform(const std::string& platform) {
#if defined(_WIN32)
    return platform == kPlatform;
#else
    return platform == kPlatform || platform == "mac";
#endif
}

bool SimFolder::madeThisRun(const std::string& folder) const {
    return std::find(madeFolders_.begin(), madeFolders_.end(), fs::path(folder).make_preferred().string()) !=
           madeFolders_.end();
}

std::string SimFolder::pluginFolderPath() const { return pluginFolderPath(install_); }

std::string SimFolder::pluginFolderPath(const Install& install) const {
    return (fs::path(root_) / pluginFolder(install)).make_preferred().string();
}

std::string SimFolder::setupFilePath() const {
    return (fs::path(root_) / pluginFolder(install_) / "Orvane.ini").make_preferred().string();
}

std::string SimFolder::pluginPath() const { return pluginPath(install_); }

std::string SimFolder::pluginDescription() const { return pluginDescription(install_); }

std::string SimFolder::pluginPath(const Install& install) const {
    return (fs::path(root_) / pluginFolder(install) / binaryIn(install, install.platform)).make_preferred().string();
}

std::string SimFolder::pluginDescription(const Install& install) const {
    return slashed(pluginFolder(install) / binaryIn(install, "<platform>"));
}

std::string SimFolder::describe(const std::string& nativePath) const {
    std::string text = relative(nativePath);
    if (text == nativePath) return text;
    // The platform's name, where a layout writes it: "lin_x64/", "/lin.xpl".
    const std::string& platform = install_.platform;
    for (const std::string& from : {platform + "_x64/", "/" + platform + ".xpl"}) {
        const std::size_t at = text.find(from);
        if (at == std::string::npos) continue;
        std::string to = from;
        to.replace(from.find(platform), platform.size(), "<platform>");
        text.replace(at, from.size(), to);
    }
    return text;
}

std::string SimFolder::relative(const std::string& nativePath) const {
    if (nativePath.compare(0, systemPath_.size(), systemPath_) != 0) return nativePath;
    std::string rest = nativePath.substr(systemPath_.size());
    for (char& c : rest)
        if (c == '\\') c = '/';
    return rest;
}

std::string SimFolder::relativeInText(const std::string& text) const {
    if (systemPath_.empty()) return text;
    std::size_t at = text.find(systemPath_);
    if (at != std::string::npos) return text.substr(0, at) + relative(text.substr(at));
    // A plug-in given native paths writes '/' between names on Windows too.
    std::string slashes = systemPath_;
    std::replace(slashes.begin(), slashes.end(), '\\', '/');
    at = text.find(slashes);
    if (at == std::string::npos) return text;
    std::string rest = text.substr(at + slashes.size());
    return text.substr(0, at) + rest;
}

bool SimFolder::mayChangeSetupFile(std::string* error) const {
    if (!authorsFile_ || authorsSaved_) return true;
    const std::string backup = setupFilePath() + ".bak";
    if (!replaceIni_) {
        *error = setupFilePath() + " was there before the run and is not replaced: give --replace-ini to replace it "
                                   "(it is saved as Orvane.ini.bak), or leave out --ini and the scenario's ini lines "
                                   "to use it as it is";
        return false;
    }
    std::error_code ec;
    if (fs::exists(fs::symlink_status(fs::path(backup), ec))) {
        *error = backup + " is already there: move it away before replacing " + setupFilePath();
        return false;
    }
    return true;
}

bool SimFolder::saveAuthorsFile(std::string* error) {
    if (!authorsFile_ || authorsSaved_) return true;
    if (!mayChangeSetupFile(error)) return false;
    std::error_code ec;
    fs::rename(fs::path(setupFilePath()), fs::path(setupFilePath() + ".bak"), ec);
    if (ec) {
        *error = "cannot save " + setupFilePath() + " as Orvane.ini.bak: " + ec.message();
        return false;
    }
    authorsSaved_ = true;
    return true;
}

bool SimFolder::writeSetupFile(const std::string& bytes, std::string* error) {
    if (!ok_) {
        *error = error_;
        return false;
    }
    if (!saveAuthorsFile(error)) return false;
    std::ofstream out(fs::path(setupFilePath()), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        *error = "cannot write " + setupFilePath();
        return false;
    }
    return true;
}

bool SimFolder::removeSetupFile(std::string* error) {
    if (!ok_) {
        *error = error_;
        return false;
    }
    if (!saveAuthorsFile(error)) return false;
    std::error_code ec;
    fs::remove(fs::path(setupFilePath()), ec);
    return true;
}

bool SimFolder::installPlugin(const std::string& source, std::string* error) {
    return installPlugin(source, install_, error);
}

bool SimFolder::installPlugin(const std::string& source, const Install& install, std::string* error) {
    if (!ok_) {
        *error = error_;
        return false;
    }
    const std::string place = pluginPath(install);
    if (std::find(installed_.begin(), installed_.end(), place) != installed_.end()) return true;
    if (!makeFolders(install, error)) return false;
    const fs::path from(source), to(place);
    std::error_code ec;
    if (!fs::is_regular_file(from, ec)) {
        *error = "cannot read the plug-in " + source;
        return false;
    }
    if (fs::exists(fs::symlink_status(to, ec))) {
        if (fs::equivalent(from, to, ec) || sameBytes(from, to)) return true;
        // Not "install it under another folder": that would be the same
        // plug-in installed twice, of which X-Plane runs one.
        *error = place + " was there before the run and is another file: it is not replaced; give it as "
                         "--plugin to run it, or move it out of the simulator folder to run yours in its place";
        return false;
    }
    fs::copy_file(from, to, ec);
    if (ec) {
        *error = "cannot copy the plug-in to " + place + ": " + ec.message();
        return false;
    }
    installed_.push_back(place);
    return true;
}

}  // namespace orvane_sim
