// The session's parts: the plug-in library, the simulator folder and the
// session that joins them to a host.
#include <cstring>
#include <filesystem>
#include <fstream>

#include "Orvane_Internal.h"
#include "Sim.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace orvane_sim {

namespace fs = std::filesystem;

namespace {

std::string fileName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string digits(unsigned long long n) {
    std::string out;
    do {
        out.insert(out.begin(), static_cast<char>('0' + n % 10));
        n /= 10;
    } while (n != 0);
    return out;
}

unsigned long processId() {
#if defined(_WIN32)
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(getpid());
#endif
}

const char* const kEntryPointNames[] = {"XPluginStart", "XPluginStop", "XPluginEnable", "XPluginDisable",
                                        "XPluginReceiveMessage"};

}  // namespace

// ---------------------------------------------------------------- Plug-in library

PluginLibrary::~PluginLibrary() { close(); }

bool PluginLibrary::open(const std::string& path, std::string* error) {
    close();
    void* symbols[5] = {};
#if defined(_WIN32)
    std::string native = path;
    for (char& c : native)
        if (c == '/') c = '\\';
    HMODULE module = LoadLibraryA(native.c_str());
    if (!module) {
        *error = "cannot load " + fileName(path) + " (Windows error " + digits(GetLastError()) + ")";
        return false;
    }
    for (int i = 0; i < 5; ++i) symbols[i] = reinterpret_cast<void*>(GetProcAddress(module, kEntryPointNames[i]));
    handle_ = module;
#else
    // A name without a slash would be searched for on the library path.
    const std::string name = path.find('/') == std::string::npos ? "./" + path : path;
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        *error = "cannot load " + fileName(path) + ": " + (why ? why : "unknown error");
        return false;
    }
    for (int i = 0; i < 5; ++i) symbols[i] = dlsym(handle, kEntryPointNames[i]);
    handle_ = handle;
#endif
    std::string missing;
    for (int i = 0; i < 5; ++i)
        if (!symbols[i]) missing += std::string(missing.empty() ? "" : ", ") + kEntryPointNames[i];
    if (!missing.empty()) {
        *error = fileName(path) + " does not export the entry point" +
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
    dlclose(handle_);
#endif
    handle_ = nullptr;
    entry_ = orvane_host::PluginEntryPoints{};
}

// ---------------------------------------------------------------- Simulator folder

SimFolder::SimFolder(const std::string& given) {
    std::error_code ec;
    fs::path root;
    if (!given.empty()) {
        root = fs::absolute(fs::path(given), ec);
    } else {
        static unsigned counter = 0;
        const fs::path base = fs::temp_directory_path(ec);
        if (ec) return;
        for (int attempt = 0; attempt < 1000 && !temporary_; ++attempt) {
            root = base / ("orvane-sim-" + digits(processId()) + "-" + digits(counter++));
            temporary_ = fs::create_directory(root, ec) && !ec;
        }
        if (!temporary_) return;
    }
    fs::create_directories(root / "Resources" / "plugins" / "Orvane", ec);
    if (ec) return;
    root_ = root.make_preferred().string();
    while (root_.size() > 1 && (root_.back() == '/' || root_.back() == '\\')) root_.pop_back();
    systemPath_ = root_ + static_cast<char>(fs::path::preferred_separator);
    ok_ = true;
}

SimFolder::~SimFolder() {
    if (!temporary_) return;
    std::error_code ec;
    fs::remove_all(fs::path(root_), ec);
}

bool SimFolder::writeSetupFile(const std::string& bytes, std::string* error) {
    const fs::path file = fs::path(root_) / "Resources" / "plugins" / "Orvane" / "Orvane.ini";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        *error = "cannot write the setup file into the simulator folder";
        return false;
    }
    return true;
}

void SimFolder::removeSetupFile() {
    std::error_code ec;
    fs::remove(fs::path(root_) / "Resources" / "plugins" / "Orvane" / "Orvane.ini", ec);
}

// ---------------------------------------------------------------- Session

Session::Session(const Options& options) : options_(options), folder_(options.simFolder) {
    host_.setSystemPath(folder_.systemPath());
    if (options_.fps > 0.0) host_.setFrameRate(options_.fps);
}

Session::~Session() {
    if (library_.isOpen()) unload();
}

bool Session::writeSetupFile(const std::string& bytes, std::string* error) {
    if (!folder_.ok()) {
        *error = "no simulator folder";
        return false;
    }
    return folder_.writeSetupFile(bytes, error);
}

void Session::removeSetupFile() { folder_.removeSetupFile(); }

void Session::useLongSystemPath(bool on) {
    const char separator = static_cast<char>(fs::path::preferred_separator);
    host_.setSystemPath(on ? folder_.systemPath() + std::string(500, 'x') + separator : folder_.systemPath());
}

bool Session::load(std::string* error) {
    if (library_.isOpen()) {
        *error = "the plug-in is already loaded";
        return false;
    }
    if (!library_.open(options_.pluginPath, error)) return false;
    host_.attach(library_.entryPoints());
    return true;
}

void Session::unload() {
    if (host_.pluginState() != orvane_host::PluginState::Detached) host_.unload();
    library_.close();
}

int Session::press(const std::string& combination, std::string* error) {
    unsigned char key = 0;
    int flags = 0;
    if (!parseKeyCombination(combination, &key, &flags, error)) return -1;
    return host_.press(key, flags);
}

}  // namespace orvane_sim
