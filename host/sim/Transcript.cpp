#include "Transcript.h"

#include "Crash.h"
#include "Format.h"

namespace orvane_sim {

void Transcript::write(double time, const std::string& text, const char* suffix) {
    const std::string line = "[" + orvane_host::formatSeconds(time) + "] " + text + suffix;
    std::fwrite(line.data(), 1, line.size(), out_);
    std::fputc('\n', out_);
}

void Transcript::line(double time, const std::string& text) {
    endRepeats();
    last_.clear();
    write(time, text, "");
}

void Transcript::pluginLine(double time, const std::string& text) {
    if (!last_.empty() && text == last_) {
        ++repeats_;
        lastTime_ = time;
        return;
    }
    endRepeats();
    last_ = text;
    write(time, text, "");
}

void Transcript::endRepeats() {
    if (repeats_ == 1) write(lastTime_, last_, "");
    if (repeats_ > 1) write(lastTime_, last_, (" (repeated " + orvane_host::formatInteger(repeats_) + " times)").c_str());
    repeats_ = 0;
}

void Transcript::endRepeatsAtCrash() {
    if (repeats_ > 0) {
        CrashText line;
        line.add("[").addSeconds(lastTime_).add("] ").add(last_);
        if (repeats_ > 1) line.add(" (repeated ").addInteger(repeats_).add(" times)");
        line.writeLine(out_);
    }
    repeats_ = 0;
    std::fflush(out_);
}

}  // namespace orvane_sim
