#include "Loader.h"

#include <cstring>
#include <vector>

#include "Format.h"

#if defined(_WIN32)
#include <windows.h>

#include "PeImports.h"
#else
#include <dlfcn.h>

#include "MacPlugin.h"
#endif

namespace orvane_sim {

namespace {

const char* const kEntryPointNames[] = {"XPluginStart", "XPluginStop", "XPluginEnable", "XPluginDisable",
                                        "XPluginReceiveMessage"};

#if defined(_WIN32)
// The XPLM_64.dll imports that this host's XPLM_64.dll lacks.
std::vector<std::string> missingOperations(const std::string& path) {
    std::vector<std::string> missing;
    HMODULE host = GetModuleHandleA("XPLM_64.dll");
    if (!host) return missing;
    for (const std::string& name : peImportsFrom(path, "XPLM_64.dll"))
        if (!GetProcAddress(host, name.c_str())) missing.push_back(name);
    return missing;
}
#else
// glibc's words for the first symbol an object needs and nothing provides.
std::vector<std::string> missingOperations(const char* why) {
    static const char kUndefined[] = "undefined symbol: ";
    const char* at = why ? std::strstr(why, kUndefined) : nullptr;
    if (!at) return {};
    const std::string name = at + sizeof kUndefined - 1;
    if (name.compare(0, 4, "XPLM") != 0) return {};
    return {name};
}
#endif

}  // namespace

std::string missingOperationsText(const std::string& fileName, const std::vector<std::string>& names) {
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i)
        list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return fileName + ": it imports " + list + ", which orvane-sim does not provide; X-Plane binds every import of "
           "a plug-in as it loads it";
}

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

PluginLibrary::~PluginLibrary() { close(); }

bool PluginLibrary::open(const std::string& path, std::string* error) {
    close();
    void* symbols[5] = {};
#if defined(_WIN32)
    std::string native = path;
    for (char& c : native)
        if (c == '/') c = '\\';
    // Windows refuses a DLL whose import it cannot find, without naming it
    // (and wine binds it to an address that crashes when called): the
    // import table is read first.
    const std::vector<std::string> lacking = missingOperations(native);
    if (!lacking.empty()) {
        *error = "cannot load " + missingOperationsText(fileNameOf(path), lacking);
        return false;
    }
    HMODULE module = LoadLibraryA(native.c_str());
    if (!module) {
        const DWORD code = GetLastError();
        // Windows' loader catches a fault in the library's initializers
        // (its static constructors, DllMain) and fails the load.
        *error = "cannot load " + fileNameOf(path) +
                 (code == ERROR_NOACCESS ? ": its code faulted as Windows loaded it (in its static initializers or "
                                           "DllMain), so X-Plane cannot load it either"
                                         : std::string()) +
                 " (Windows error " + orvane_host::formatInteger(static_cast<long long>(code)) + ")";
        return false;
    }
    for (int i = 0; i < 5; ++i) symbols[i] = reinterpret_cast<void*>(GetProcAddress(module, kEntryPointNames[i]));
    handle_ = module;
#else
    if (isMachOFile(path)) {
        handle_ = openMacPlugin(path, kEntryPointNames, 5, symbols, error);
        if (!handle_) {
            *error = "cannot load " + *error;
            return false;
        }
        machO_ = true;
    } else {
        // A name without a slash would be searched for on the library path.
        const std::string name = path.find('/') == std::string::npos ? "./" + path : path;
        // Every import bound at once, as X-Plane loads a plug-in: one that
        // nothing provides is found now, not when it is first called.
        void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            const std::vector<std::string> missing = missingOperations(why);
            *error = !missing.empty() ? "cannot load " + missingOperationsText(fileNameOf(path), missing)
                                      : "cannot load " + fileNameOf(path) + ": " + (why ? why : "unknown error");
            return false;
        }
        for (int i = 0; i < 5; ++i) symbols[i] = dlsym(handle, kEntryPointNames[i]);
        handle_ = handle;
    }
#endif
    std::string missing;
    for (int i = 0; i < 5; ++i)
        if (!symbols[i]) missing += std::string(missing.empty() ? "" : ", ") + kEntryPointNames[i];
    if (!missing.empty()) {
        *error = fileNameOf(path) + " does not export the entry point" +
                 (missing.find(',') != std::string::npos ? "s " : " ") + missing;
        close();
        return false;
    }
    // The five have the simulator's shapes; the casts go through the
    // object-pointer form the loaders return.
    entry_.start = reinterpret_cast<int (*)(char*, char*, char*)>(symbols[0]);
    entry_.stop = reinterpret_cast<void (*)()>(symbols[1]);
    entry_.enable = reinterpret_cast<int (*)()>(symbols[2]);
    entry_.disable = reinterpret_cast<void (*)()>(symbols[3]);
    entry_.receiveMessage = reinterpret_cast<void (*)(int, int, void*)>(symbols[4]);
    return true;
}

void PluginLibrary::close() {
    if (!handle_) return;
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(handle_));
#else
    if (machO_) {
        closeMacPlugin(handle_);
    } else {
        dlclose(handle_);
    }
    machO_ = false;
#endif
    handle_ = nullptr;
    entry_ = orvane_host::PluginEntryPoints{};
}

}  // namespace orvane_sim
