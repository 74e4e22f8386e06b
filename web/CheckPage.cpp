// The check as the web page calls it: a setup file's bytes in, the report
// orvane-check prints for them and what the page shows beside it out, as
// one JSON text. The same check as orvane-check's (host/sim/Check.h), built
// with emscripten.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <string>

#include "Chart.h"
#include "Check.h"
#include "Format.h"
#include "SetupFile.h"
#include "TextRuns.h"

namespace {

// What the page lists of the file's own lines and their findings, and
// shows of the report: enough for any setup file, little enough for a
// browser to show at once, and for a file of four million ignored lines
// (whose report is 200 MB) to be checked in the memory a page has.
constexpr std::size_t kMaxLines = 5000;
constexpr std::size_t kMaxLineLength = 2000;
constexpr std::size_t kMaxFindings = 20000;
constexpr std::size_t kMaxReportBytes = 8u << 20;

// The report up to its last whole line within kMaxReportBytes.
std::string shownReport(const std::string& report) {
    if (report.size() <= kMaxReportBytes) return report;
    return report.substr(0, report.rfind('\n', kMaxReportBytes) + 1);
}

std::size_t lineCount(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

// A JSON string.
std::string quoted(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    orvane_sim::appendReplacing(
        out, text, [](unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; },
        [](unsigned char c, std::string& into) {
            if (c == '"' || c == '\\') {
                into += '\\';
                into += static_cast<char>(c);
            } else if (c == '\n') {
                into += "\\n";
            } else {
                into += "\\u00";
                into += kHex[c >> 4];
                into += kHex[c & 15];
            }
        });
    out += '"';
    return out;
}

std::string number(double value, int decimals) { return orvane_host::formatDecimal(value, decimals); }

const char* kindOf(const orvane_sim::CheckFinding& finding) {
    return finding.warning ? "warning" : finding.applied ? "applied" : "not-applied";
}

// The doors' openings side by side, each from its command at 0 s.
std::string travelChart(const orvane_sim::CheckReport& report, double fps) {
    orvane_sim::ChartData chart;
    chart.mode = "frame mode, " + number(fps, 3) + " fps, each door commanded open at 0 s";
    for (const orvane_sim::CheckedDoor& door : report.doors) {
        chart.doors.push_back(door.points);
        chart.noTransitTime.push_back(door.transitTime == 0.0f);
        if (!door.points.empty()) chart.endMicros = std::max(chart.endMicros, door.points.back().micros);
    }
    // A little past the last step, so that the last door is seen at rest.
    chart.endMicros += chart.endMicros / 20;
    orvane_sim::EventMark open;
    open.kind = orvane_sim::EventKind::Command;
    open.first = open.last = "open";
    chart.events.push_back(open);
    return orvane_sim::renderDoorChart(chart);
}

std::string gResult;

}  // namespace

extern "C" {

// The most bytes of a file the check reads: the page hands over no more.
EMSCRIPTEN_KEEPALIVE int orvane_page_bytes_read() { return Orvane_SetupBytesLookedAt; }

// Checks `size` bytes at `bytes` at `fps` frames a second (0: exact, as
// orvane-check --exact); the JSON text lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* orvane_page_check(const char* bytes, int size, double fps) {
    const Orvane_SetupBytes setup = {bytes, static_cast<std::size_t>(std::max(size, 0))};
    orvane_sim::CheckReport report = orvane_sim::checkSetupBytes(setup, fps, kMaxFindings);
    bool cut = false;
    const std::vector<std::string> lines = orvane_sim::setupFileLines(setup, kMaxLines, kMaxLineLength, &cut);

    const std::string shown = shownReport(report.text);
    std::string out = "{\"status\":" + number(report.status, 0) + ",\"readable\":true,\"report\":" + quoted(shown);
    out += ",\"reportBytes\":" + number(static_cast<double>(report.text.size()), 0) +
           ",\"reportLinesLeftOut\":" + number(static_cast<double>(lineCount(report.text) - lineCount(shown)), 0);
    report.text = std::string();
    out += ",\"findingsLeftOut\":" + number(static_cast<double>(report.findingsLeftOut), 0) + ",\"findings\":[";
    for (std::size_t i = 0; i < report.findings.size(); ++i) {
        const orvane_sim::CheckFinding& f = report.findings[i];
        out += std::string(i ? "," : "") + "{\"line\":" + number(f.line, 0) + ",\"kind\":\"" + kindOf(f) +
               "\",\"applied\":" + (f.applied ? "true" : "false") + ",\"text\":" + quoted(f.text) + "}";
    }
    out += "],\"lines\":[";
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "," : "") + quoted(lines[i]);
    out += std::string("],\"linesCut\":") + (cut ? "true" : "false") + ",\"doors\":[";
    for (std::size_t i = 0; i < report.doors.size(); ++i) {
        const orvane_sim::CheckedDoor& d = report.doors[i];
        out += std::string(i ? "," : "") + "{\"label\":" + quoted(d.label) +
               ",\"transitTime\":" + quoted(number(d.transitTime, 6)) + ",\"hotkey\":" + (d.hotkey ? "true" : "false") +
               ",\"key\":" + quoted(d.key) + ",\"modifiers\":" + quoted(d.modifiers) + ",\"fires\":" + quoted(d.fires) +
               ",\"travel\":" + quoted(d.travel) + ",\"opening\":" +
               (d.opening >= 0.0 ? quoted(orvane_host::formatSeconds(d.opening)) : std::string("null")) + "}";
    }
    out += "],\"chart\":" + (fps > 0.0 ? quoted(travelChart(report, fps)) : std::string("null")) + "}";
    gResult = out;
    return gResult.c_str();
}

// What orvane-check says of a file it cannot read (`why`: "is a folder, not
// a file", "cannot be opened"), and its exit status.
EMSCRIPTEN_KEEPALIVE const char* orvane_page_unreadable(const char* name, const char* why) {
    gResult = "{\"status\":2,\"readable\":false,\"report\":" +
              quoted(orvane_sim::unreadableSetupFile("orvane-check", name, why)) + "}";
    return gResult.c_str();
}

}  // extern "C"
