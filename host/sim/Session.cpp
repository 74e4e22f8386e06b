// The session's parts: the plug-in library, the simulator folder, key
// combinations and the formatting every output of orvane-sim shares.
#include <cmath>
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

#include "MacPlugin.h"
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

// ---------------------------------------------------------------- Formatting

std::string formatDecimal(double value, int decimals) {
    long long scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    const long long n = std::llround(value * static_cast<double>(scale));
    const unsigned long long magnitude = n < 0 ? static_cast<unsigned long long>(-n) : static_cast<unsigned long long>(n);
    std::string out = n < 0 ? "-" : "";
    out += digits(magnitude / static_cast<unsigned long long>(scale));
    if (decimals <= 0) return out;
    std::string fraction = digits(magnitude % static_cast<unsigned long long>(scale));
    fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) out += "." + fraction;
    return out;
}

std::string formatSeconds(double seconds) {
    const long long ms = std::llround(seconds * 1000.0);
    const unsigned long long magnitude = ms < 0 ? static_cast<unsigned long long>(-ms) : static_cast<unsigned long long>(ms);
    std::string fraction = digits(magnitude % 1000);
    fraction.insert(0, 3 - fraction.size(), '0');
    return (ms < 0 ? "-" : "") + digits(magnitude / 1000) + "." + fraction;
}

// ---------------------------------------------------------------- Doors and keys

int doorCount() { return Orvane_DoorCount; }

const char* doorDataRef(int door) { return Orvane_DataRefNames[door]; }

const char* doorShortName(int door) {
    static const char* const kNames[Orvane_DoorCount] = {"missile", "rocket", "bomb", "ramp",
                                                         "door1",   "door2",  "door3"};
    return kNames[door];
}

bool parseKeyCombination(const std::string& text, unsigned char* key, int* flags, std::string* error) {
    std::vector<std::string> names;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t plus = text.find('+', begin);
        names.push_back(text.substr(begin, plus == std::string::npos ? std::string::npos : plus - begin));
        if (plus == std::string::npos) break;
        begin = plus + 1;
    }
    *flags = 0;
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        int found = -1;
        for (int m = 0; m < Orvane_HotKeyModifierCount; ++m)
            if (names[i] == Orvane_HotKeyModifiers[m].Name) found = Orvane_HotKeyModifiers[m].Code;
        if (found < 0) {
            *error = "a modifier name (SHIFT, ALT, CONTROL, DOWN or UP) before '+', not '" + names[i] + "'";
            return false;
        }
        *flags |= found;
    }
    const std::string& last = names.back();
    if (last.size() == 4 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X')) {
        *key = static_cast<unsigned char>(std::strtoul(last.c_str() + 2, nullptr, 16));
        return true;
    }
    for (int k = 0; k < Orvane_HotKeyCount; ++k) {
        if (last == Orvane_HotKeys[k].Name) {
            *key = static_cast<unsigned char>(Orvane_HotKeys[k].Code);
            return true;
        }
    }
    *error = "a key name of the setup file (F5, R, NUMPAD0, ...) or a key code 0xNN at the end, not '" + last + "'";
    return false;
}

std::string describeKeyCombination(unsigned char key, int flags) {
    std::string out;
    for (int m = 0; m < Orvane_HotKeyModifierCount; ++m)
        if (flags & Orvane_HotKeyModifiers[m].Code) out += std::string(Orvane_HotKeyModifiers[m].Name) + "+";
    for (int k = 0; k < Orvane_HotKeyCount; ++k)
        if (Orvane_HotKeys[k].Code == key) return out + Orvane_HotKeys[k].Name;
    static const char kHex[] = "0123456789ABCDEF";
    return out + "0x" + kHex[key >> 4] + kHex[key & 15];
}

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
    // A Mac plug-in (Mach-O): its x86_64 code, through our own loader.
    if (isMachOFile(path)) {
        handle_ = openMacPlugin(path, kEntryPointNames, 5, symbols, error);
        if (!handle_) {
            *error = "cannot load " + *error;
            return false;
        }
        machO_ = true;
    }
    // A name without a slash would be searched for on the library path.
    const std::string name = path.find('/') == std::string::npos ? "./" + path : path;
    void* handle = machO_ ? handle_ : dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        *error = "cannot load " + fileName(path) + ": " + (why ? why : "unknown error");
        return false;
    }
    for (int i = 0; i < 5 && !machO_; ++i) symbols[i] = dlsym(handle, kEntryPointNames[i]);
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
    longSystemPath_ = on;
    // The folder's name could be written at load; the added x's change nothing.
    std::string unused;
    applySystemPath(&unused);
}

bool Session::applySystemPath(std::string* error) {
    const char separator = static_cast<char>(fs::path::preferred_separator);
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
    if (!library_.open(options_.pluginPath, error)) return false;
    if (!applySystemPath(error)) {
        library_.close();
        return false;
    }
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
