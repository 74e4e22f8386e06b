// The transcript as it is written: one line an event, "[2.700] text".
//
// A plug-in that writes the same line over and over (a script's error at
// every frame) would bury everything else, so its repeats are folded:
// consecutive lines of a plug-in's (its log lines, what it writes to
// standard output and error, its faults and warnings) with the same text at
// later times are counted, and said in one line when another line comes or
// the run ends: "[5.000] companion: log: ... (repeated 299 times)", at the
// time of the last. One repeat is written as it came. Only the transcript
// folds: the expectations, `expect log` and the trace see every line.
#ifndef ORVANE_SIM_TRANSCRIPT_H
#define ORVANE_SIM_TRANSCRIPT_H

#include <cstdio>
#include <string>

namespace orvane_sim {

class Transcript {
public:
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

    std::FILE* out_;
    std::string last_;  // the last line's text if it was a plug-in's, else empty
    long repeats_ = 0;
    double lastTime_ = 0.0;
};

}  // namespace orvane_sim

#endif  // ORVANE_SIM_TRANSCRIPT_H
