// The scenario runner and the plug-ins' writes to standard output and
// error (PluginOutput.h): each line said in the transcript as the
// plug-in's, "[1.250] companion: stdout: ...", folded with its repeats like
// its log lines. Whose a write is: the plug-in whose code runs when it is
// taken, or else the one whose code ran last; the runner takes what was
// written whenever the code that runs passes from one plug-in to another,
// after every frame and before every line of its own, so that with one
// plug-in or several each line is its writer's, at the time it was
// written (within a frame).
#include "ScenarioRunner.h"

namespace orvane_sim {

int ScenarioRunner::outputPlugin() {
    const int running = session_.several() ? host().context.current() : orvane_host::kNoPlugin;
    if (running != orvane_host::kNoPlugin) return running;
    if (!session_.several() && !session_.plugins().empty() && session_.plugins().front()->plugin)
        return session_.plugins().front()->plugin->id();
    return lastRan_;
}

void ScenarioRunner::onSwitch(void* context, int from) {
    ScenarioRunner& runner = *static_cast<ScenarioRunner*>(context);
    if (from == orvane_host::kNoPlugin) return;
    if (runner.output_->pending() || runner.output_->grew()) runner.takeOutput(from);
    runner.lastRan_ = from;
}

void ScenarioRunner::takeOutput(int plugin, bool all) {
    if (!output_ || takingOutput_) return;
    takingOutput_ = true;
    std::string out, err;
    output_->take(&out, &err);
    const auto lines = [this, plugin, all](OutputLine& pending, const std::string& taken, const char* stream) {
        if (pending.text.empty() && !taken.empty()) pending.plugin = plugin;
        pending.text += taken;
        std::size_t begin = 0, nl;
        while ((nl = pending.text.find('\n', begin)) != std::string::npos) {
            std::string line = pending.text.substr(begin, nl - begin);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            begin = nl + 1;
            sayFromPlugin(pending.plugin, std::string(stream) + ": " + session_.folder().relativeInText(line));
        }
        pending.text.erase(0, begin);
        if (all && !pending.text.empty()) {
            sayFromPlugin(pending.plugin, std::string(stream) + " (no line feed at the end): " +
                                              session_.folder().relativeInText(pending.text));
            pending.text.clear();
        }
        if (!pending.text.empty()) return;
        pending.plugin = plugin;
    };
    lines(stdout_, out, "stdout");
    lines(stderr_, err, "stderr");
    takingOutput_ = false;
}

// At a crash the bytes go out as they are, each line with its stream's
// head; what a line began before the crash is taken as its start.
void ScenarioRunner::outputAtCrash(void* context, bool error, const char* bytes, std::size_t size) {
    ScenarioRunner& runner = *static_cast<ScenarioRunner*>(context);
    OutputLine& pending = error ? runner.stderr_ : runner.stdout_;
    std::FILE* out = runner.transcript_.out();
    static bool atStart[2] = {true, true};
    bool& start = atStart[error ? 1 : 0];
    for (std::size_t i = 0; i < size; ++i) {
        if (start) {
            CrashText head;
            head.add("[").addSeconds(runner.host().loops.now()).add("] ");
            const std::string& label = runner.labelOf(pending.plugin);
            if (!label.empty()) head.add(label).add(": ");
            head.add(error ? "stderr: " : "stdout: ").add(pending.text);
            std::fwrite(head.data(), 1, head.size(), out);
            start = false;
        }
        std::fputc(bytes[i], out);
        if (bytes[i] == '\n') start = true;
    }
}

}  // namespace orvane_sim
