// Arbitrary bytes as Orvane.ini, through the whole start-up: the setup-file
// path, the read and the parse, the hotkey registrations; then a press of
// every registered key, two seconds of frames and the stop.
//
// Beside the sanitizers it checks what the log and the host must show: the
// parse's outcome lines in their shapes, one hotkey per active slot with its
// reference text, nothing left registered after the stop.

#include <cstdio>
#include <cstring>
#include <string>

#include "FuzzPlugin.h"

using orvane_fuzz::Fail;

namespace {

const char kStart[] = "Orvane - parsing setup file\n";
const char kTooMany[] = "Orvane - more than 1024 entries in Orvane.ini, the rest are ignored\n";
const char kSuccess[] = "Orvane - parsing successful\n";
const char kBadSection[] = " is an invalid section name\nParse Error in Section Name\n";
const char kBadField[] = " is an invalid field\nParse Error in Config data\n";

bool EndsWith(const std::string& text, const char* end) {
    const size_t n = strlen(end);
    return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

void CheckLog(const std::string& log) {
    const std::string start = "Orvane - setup file " + orvane_fuzz::SetupFilePath() + "\n" + kStart;
    if (log.compare(0, start.size(), start) != 0) Fail("the log does not begin with the setup file's and the parse line");
    std::string rest = log.substr(start.size());
    if (rest.compare(0, strlen(kTooMany), kTooMany) == 0) rest.erase(0, strlen(kTooMany));
    if (rest == kSuccess) return;
    const char* end = EndsWith(rest, kBadSection) ? kBadSection : EndsWith(rest, kBadField) ? kBadField : nullptr;
    if (end == nullptr) Fail("the parse logged none of its outcomes: %s", rest.c_str());
    // The name before it is one piece of a line: no line end, at most 255 bytes.
    const std::string name = rest.substr(0, rest.size() - strlen(end));
    if (name.size() > 255 || name.find_first_of("\r\n") != std::string::npos)
        Fail("the parse logged a name of %zu bytes or with a line end", name.size());
}

void CheckHotKeys(orvane_host::Host& host) {
    int active = 0;
    for (int i = 0; i < Orvane_DoorCount; ++i) {
        if (Orvane_Hotkeys[i].GetHotKeyActive() == 0) continue;
        ++active;
        char reference[3];
        snprintf(reference, sizeof reference, "%02d", i);
        if (strcmp(Orvane_TempBuffer[i], reference) != 0) Fail("slot %d registered as \"%s\"", i, Orvane_TempBuffer[i]);
        char key = 0;
        int flags = 0;
        host.hotkeys.info(Orvane_HotKey[i], &key, &flags, nullptr, nullptr);
        if ((unsigned char)key != (Orvane_Hotkeys[i].GetHotKey() & 0xFF) || flags != Orvane_Hotkeys[i].GetHotKeyModifier())
            Fail("slot %d registered with key 0x%02X flags %d", i, (unsigned char)key, flags);
    }
    if ((int)host.hotkeys.list().size() != active) Fail("%zu hotkeys for %d active slots", host.hotkeys.list().size(), active);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static orvane_host::Host host;
    orvane_fuzz::WriteSetupFile(data, size);
    orvane_fuzz::FreshHost(host);
    // Frames bound the calls of a door loop, whatever transit time the file gives.
    host.loops.setFrameRate(60);
    host.plugins.setPresent(orvane_host::kDataRefEditor, size > 0 && (data[0] & 1));

    if (host.plugin.start() != 1) Fail("XPluginStart did not return 1");
    CheckLog(host.log.text());
    CheckHotKeys(host);
    host.plugin.enable();
    host.plugin.sendMessage(0, XPLM_MSG_PLANE_LOADED, nullptr);
    for (const orvane_host::HotKeyInfo& hotKey : host.hotkeys.list()) host.hotkeys.press(hotKey.key, hotKey.flags);
    orvane_fuzz::CheckDoors(host, "the presses");
    host.loops.runFrames(120);
    orvane_fuzz::CheckDoors(host, "two seconds");
    host.plugin.stop();
    if (!host.plugin.hygieneFaults().empty()) Fail("%s", host.plugin.hygieneFaults().front().c_str());
    for (const std::string& fault : host.faults.lines()) {
        // A transit time of "nan" or "1e999" goes back to the host as it is.
        if (fault.find("non-finite interval") == std::string::npos) Fail("host fault: %s", fault.c_str());
    }
    return 0;
}
