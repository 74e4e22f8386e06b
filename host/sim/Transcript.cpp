#include "Transcript.h"

#include "Crash.h"
#include "Format.h"

namespace orvane_sim {

void Transcript::write(double time, const std::string& text, const char* suffix) {
    const std::string line = "[" + orvane_host::formatSeconds(time) + "] " + text + suffix;
    std::fwrite(line.data(), 1, line.size(), out_);
    std::fputc('\n', out_);
}

void Transcript::remember(const std::string& text) {
    recent_.push_back(text);
    if (recent_.size() > kMostFolded) recent_.pop_front();
}

void Transcript::line(double time, const std::string& text) {
    endRepeats();
    recent_.clear();
    write(time, text, "");
}

void Transcript::pluginLine(double time, const std::string& text) {
    if (!group_.empty()) {
        if (text == group_[held_.size()]) {
            held_.emplace_back(time, text);
            if (held_.size() == group_.size()) {
                ++repeats_;
                repeatTime_ = time;
                held_.clear();
            }
            return;
        }
        endRepeats();
    }
    // The line begins a repeat of the last lines, from where it stood.
    for (std::size_t k = 1; k <= recent_.size(); ++k) {
        if (recent_[recent_.size() - k] != text) continue;
        group_.assign(recent_.end() - static_cast<std::ptrdiff_t>(k), recent_.end());
        held_.clear();
        repeats_ = 0;
        pluginLine(time, text);
        return;
    }
    write(time, text, "");
    remember(text);
}

void Transcript::endRepeats() {
    if (group_.empty()) return;
    if (repeats_ == 1) {
        for (const std::string& text : group_) write(repeatTime_, text, "");
    } else if (repeats_ > 1 && group_.size() == 1) {
        write(repeatTime_, group_[0], (" (repeated " + orvane_host::formatInteger(repeats_) + " times)").c_str());
    } else if (repeats_ > 1) {
        write(repeatTime_, "the " + orvane_host::formatInteger(static_cast<long long>(group_.size())) +
                               " lines above repeated " + orvane_host::formatInteger(repeats_) + " times",
              "");
    }
    // A repeat that was under way: its lines as they came.
    recent_.assign(group_.begin(), group_.end());
    group_.clear();
    repeats_ = 0;
    std::vector<std::pair<double, std::string>> held;
    held.swap(held_);
    for (const auto& line : held) {
        write(line.first, line.second, "");
        remember(line.second);
    }
}

void Transcript::endRepeatsAtCrash() {
    const auto head = [](CrashText& line, double time) -> CrashText& {
        line.clear();
        return line.add("[").addSeconds(time).add("] ");
    };
    CrashText line;
    if (!group_.empty() && repeats_ == 1) {
        for (const std::string& text : group_) head(line, repeatTime_).add(text).writeLine(out_);
    } else if (!group_.empty() && repeats_ > 1 && group_.size() == 1) {
        head(line, repeatTime_).add(group_[0]).add(" (repeated ").addInteger(repeats_).add(" times)").writeLine(out_);
    } else if (!group_.empty() && repeats_ > 1) {
        head(line, repeatTime_).add("the ").addInteger(static_cast<long long>(group_.size()));
        line.add(" lines above repeated ").addInteger(repeats_).add(" times").writeLine(out_);
    }
    for (const auto& held : held_) head(line, held.first).add(held.second).writeLine(out_);
    group_.clear();
    held_.clear();
    repeats_ = 0;
    std::fflush(out_);
}

}  // namespace orvane_sim
