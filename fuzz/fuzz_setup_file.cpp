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
#include <vector>

#include "FuzzPlugin.h"

using orvane_fuzz::Fail;

namespace {

const char kStart[] = "Orvane - parsing setup file";
const char kTooMany[] = "Orvane - more than 1024 entries in Orvane.ini, the rest are ignored";
const char kTooLarge[] = "Orvane - Orvane.ini is larger than 4 MiB, only its first 4 MiB are read";
const char kSettingLine[] = "Orvane - Orvane.ini line ";
const char kMore[] = " in Orvane.ini not listed; orvane-check lists them all";
const char kSuccess[] = "Orvane - parsing successful";
const char kBadSection[] = " is an invalid section name";
const char kBadField[] = " is an invalid field";
const char kOutside[] = " stands outside [CONFIG], the rest of Orvane.ini is ignored";

bool StartsWith(const std::string& text, const char* start) { return text.compare(0, strlen(start), start) == 0; }

bool EndsWith(const std::string& text, const char* end) {
    const size_t n = strlen(end);
    return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

// A name from the file: one piece of a line, so no line end and at most 255 bytes.
void CheckName(const std::string& name) {
    if (name.size() > 255 || name.find_first_of("\r\n") != std::string::npos)
        Fail("the parse logged a name of %zu bytes or with a line end", name.size());
}

// The parse's lines in their order: the setup file's line and the start; lines about the file and its
// settings (at most 32 of the latter, then a count of the rest); the outcome.
void CheckLog(const std::string& log) {
    if (log.empty() || log.back() != '\n') Fail("the log does not end with a line feed");
    std::vector<std::string> lines;
    for (size_t begin = 0; begin < log.size();) {
        const size_t end = log.find('\n', begin);
        lines.push_back(log.substr(begin, end - begin));
        begin = end + 1;
    }
    if (lines.size() < 2 || lines[0] != "Orvane - setup file " + orvane_fuzz::SetupFilePath() || lines[1] != kStart)
        Fail("the log does not begin with the setup file's and the parse line");
    size_t i = 2;
    int settingLines = 0;
    for (; i < lines.size(); ++i) {
        if (StartsWith(lines[i], kSettingLine)) {
            ++settingLines;
        } else if (lines[i] != kTooMany && lines[i] != kTooLarge) {
            break;
        }
    }
    if (settingLines > 32) Fail("%d lines about settings", settingLines);
    if (i < lines.size() && EndsWith(lines[i], kMore)) {
        if (settingLines != 32) Fail("a count of left-out lines after %d lines", settingLines);
        ++i;
    }
    const size_t rest = lines.size() - i;
    if (rest == 1 && lines[i] == kSuccess) return;
    if (rest != 2) Fail("the parse logged none of its outcomes: %s", log.c_str());
    const std::string& cause = lines[i];
    const std::string& error = lines[i + 1];
    if (error == "Parse Error in Section Name" && EndsWith(cause, kBadSection)) {
        CheckName(cause.substr(0, cause.size() - strlen(kBadSection)));
    } else if (error == "Parse Error in Section Name" && StartsWith(cause, "Orvane - ") && EndsWith(cause, kOutside)) {
        const std::string where = cause.substr(9, cause.size() - 9 - strlen(kOutside));
        CheckName(where.substr(0, where.rfind(" on line ")));
    } else if (error == "Parse Error in Config data" && EndsWith(cause, kBadField)) {
        CheckName(cause.substr(0, cause.size() - strlen(kBadField)));
    } else {
        Fail("the parse logged none of its outcomes: %s", log.c_str());
    }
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
        Fail("host fault: %s", fault.c_str());
    }
    return 0;
}
