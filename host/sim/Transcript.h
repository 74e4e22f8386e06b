// The transcript as it is written: one line an event, "[2.700] text".
//
// A plug-in that writes the same lines over and over (a script's error at
// every frame, with its traceback, in its log and on standard error) would
// bury everything else, so its repeats are folded: when the lines of the
// plug-ins (their log lines, what they write to standard output and error,
// their faults and warnings) repeat, consecutively, a line or a group of up
// to kMostFolded lines with the same texts at later times, the repeats are
// counted and said in one line when another line comes or the run ends, at
// the time of the last: "[5.000] companion: log: ... (repeated 299 times)",
// or "[5.000] the 2 lines above repeated 299 times". One repeat is written
// as it came. Only the transcript folds: the expectations, `expect log` and
// the trace see every line.
#ifndef ORVANE_SIM_TRANSCRIPT_H
#define ORVANE_SIM_TRANSCRIPT_H

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

namespace orvane_sim {

class Transcript {
public:
    // The most lines a repeated group may have.
    static constexpr std::size_t kMostFolded = 8;

    explicit Transcript(std::FILE* out) : out_(out) {}
    Transcript(const Transcript&) = delete;
    Transcript& operator=(const Transcript&) = delete;

    // A line of the host's own: it ends a run of repeats.
    void line(double time, const std::string& text);
    // A line that comes from a plug-in: folded with its repeats.
    void pluginLine(double time, const std::string& text);
    // Says the repeats counted so far, if any.
    void endRepeats();
    // The same without allocating, for a crash report.
    void endRepeatsAtCrash();
    std::FILE* out() const { return out_; }

private:
    void write(double time, const std::string& text, const char* suffix);
    void remember(const std::string& text);

    std::FILE* out_;
    // The plug-ins' lines written since the last line of the host's, the
    // last kMostFolded of them.
    std::deque<std::string> recent_;
    // A group of lines that repeats: its lines, how many whole repeats
    // were counted (the time of the last), and the lines of the repeat
    // under way, held back until it is whole.
    std::vector<std::string> group_;
    long repeats_ = 0;
    double repeatTime_ = 0.0;
    std::vector<std::pair<double, std::string>> held_;
};

}  // namespace orvane_sim

#endif  // ORVANE_SIM_TRANSCRIPT_H
