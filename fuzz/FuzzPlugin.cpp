#include "FuzzPlugin.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace orvane_fuzz {

namespace {
std::string gSimFolder;
void RemoveSimFolder() {
    std::error_code ignored;
    if (!gSimFolder.empty()) std::filesystem::remove_all(gSimFolder, ignored);
}
}  // namespace

const std::string& SimFolder() {
    if (gSimFolder.empty()) {
        const char* tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/orvane-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) Fail("cannot make a folder from %s", pattern.c_str());
        gSimFolder = pattern + "/";
        std::filesystem::create_directories(gSimFolder + "Resources/plugins/Orvane");
        atexit(RemoveSimFolder);
    }
    return gSimFolder;
}

std::string SetupFilePath() { return SimFolder() + "Resources/plugins/Orvane/Orvane.ini"; }

void WriteSetupFile(const void* data, std::size_t size) {
    const std::string path = SetupFilePath();
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) Fail("cannot write %s", path.c_str());
    if (size > 0 && fwrite(data, 1, size, file) != size) Fail("short write to %s", path.c_str());
    fclose(file);
}

void FreshHost(orvane_host::Host& host) {
    ResetPluginToLoadState();
    orvane_host::Host::setCurrent(&host);
    host.reset();
    host.setSystemPath(SimFolder());
    // Installed as X-Plane has it: the setup file is found beside the .xpl.
    host.plugin.attach(LinkedPluginEntryPoints(), SimFolder() + "Resources/plugins/Orvane/lin_x64/Orvane.xpl");
}

void Fail(const char* format, ...) {
    va_list args;
    va_start(args, format);
    fprintf(stderr, "==orvane-fuzz== invariant broken: ");
    vfprintf(stderr, format, args);
    fprintf(stderr, "\n");
    va_end(args);
    abort();
}

void CheckDoors(orvane_host::Host& host, const char* when) {
    for (int i = 0; i < Orvane_DoorCount; ++i) {
        const Orvane_DoorVars& door = Orvane_Doors[i];
        const int value = *door.TransitData;
        if (Orvane_DataRefReaders[i](nullptr) != value) Fail("door %d: its dataref reader disagrees, after %s", i, when);
        orvane_host::DataRefRead read = host.datarefs.readInt(Orvane_DataRefNames[i]);
        if (read.ok() && read.value != value) Fail("door %d: the host reads %d, not %d, after %s", i, read.value, value, when);
        if (value < 0 || value > 99) Fail("door %d: step value %d outside 0..99, after %s", i, value, when);
        if (i < 3 && value > 99) Fail("weapon door %d: step value %d above 99, after %s", i, value, when);
        if (*door.LoopEnabled != 0 && *door.LoopEnabled != 1) Fail("door %d: moving flag %d, after %s", i, *door.LoopEnabled, when);
        if (*door.Mode != 0 && *door.Mode != 1) Fail("door %d: direction %d, after %s", i, *door.Mode, when);
        if (*door.TransitToggle != 0 && *door.TransitToggle != 1)
            Fail("door %d: toggle %d, after %s", i, *door.TransitToggle, when);
        if (*door.LoopEnabled == 0 && value != 0 && value != 99)
            Fail("door %d: at rest at %d, not 0 or 99, after %s", i, value, when);
    }
    if (Orvane_MissileDoorState < 0 || Orvane_MissileDoorState > 2)
        Fail("missile arming state %d, after %s", Orvane_MissileDoorState, when);
}

}  // namespace orvane_fuzz
