// A loaded plug-in library and its five entry points, found by name as the
// simulator finds them: lin.xpl with dlopen, win.xpl with LoadLibrary.
#ifndef ORVANE_SIM_LOADER_H
#define ORVANE_SIM_LOADER_H

#include <string>

#include "Plugin.h"

namespace orvane_sim {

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

// The last part of a path, after its last '/' or '\'.
std::string fileNameOf(const std::string& path);

}  // namespace orvane_sim

#endif  // ORVANE_SIM_LOADER_H
