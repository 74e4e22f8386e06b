#include "SimFolder.h"

#include <filesystem>
#include <fstream>

#include "Format.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace orvane_sim {

namespace fs = std::filesystem;

namespace {

unsigned long processId() {
#if defined(_WIN32)
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(getpid());
#endif
}

fs::path pluginFolder(const std::string& root) { return fs::path(root) / "Resources" / "plugins" / "Orvane"; }

}  // namespace

SimFolder::SimFolder(const std::string& given, bool replaceIni) : replaceIni_(replaceIni) {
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
            root = base / ("orvane-sim-" + orvane_host::formatInteger(static_cast<long long>(processId())) + "-" +
                           orvane_host::formatInteger(counter++));
            temporary_ = fs::create_directory(root, ec) && !ec;
        }
        if (!temporary_) {
            error_ = "cannot make a temporary simulator folder in " + base.string();
            return;
        }
    }
    const fs::path folder = root / "Resources" / "plugins" / "Orvane";
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec)) {
        error_ = "cannot make the simulator folder " + folder.string() + (ec ? ": " + ec.message() : std::string());
        return;
    }
    root_ = root.make_preferred().string();
    while (root_.size() > 1 && (root_.back() == '/' || root_.back() == '\\')) root_.pop_back();
    systemPath_ = root_ + static_cast<char>(fs::path::preferred_separator);
    authorsFile_ = !temporary_ && fs::exists(fs::symlink_status(pluginFolder(root_) / "Orvane.ini", ec));
    ok_ = true;
}

SimFolder::~SimFolder() {
    if (!temporary_) return;
    std::error_code ec;
    fs::remove_all(fs::path(root_), ec);
}

std::string SimFolder::setupFilePath() const { return (pluginFolder(root_) / "Orvane.ini").make_preferred().string(); }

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

}  // namespace orvane_sim
