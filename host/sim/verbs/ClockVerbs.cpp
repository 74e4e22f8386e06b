// The simulated clock: fps, exact, run.

#include "Doors.h"
#include "Format.h"
#include "ScenarioParser.h"
#include "ScenarioRunner.h"
#include "Verbs.h"

namespace orvane_sim {

namespace {

// The letters after a leading number ("sec" of "9sec"); empty when the word
// is no number followed by letters.
std::string unitAfterNumber(const std::string& word) {
    std::size_t end = word.size();
    while (end > 0 && ((word[end - 1] >= 'a' && word[end - 1] <= 'z') || (word[end - 1] >= 'A' && word[end - 1] <= 'Z')))
        --end;
    double number = 0.0;
    if (end == 0 || end == word.size() || !parseNumber(word.substr(0, end), &number)) return std::string();
    return word.substr(end);
}

bool parseFps(P& p, const Tokens& t, Command& c) {
    if (!parseNumber(P::word(t, 1), &c.number) || !(c.number > 0.0) || c.number > 100000.0)
        return p.fail("a frame rate such as 60 (above 0, at most 100000) after 'fps'", t, 1);
    return p.noMore(t, 2);
}

bool runFps(ScenarioRunner& r, const Command& c) {
    if (r.options().fpsGiven) {
        r.overridden(c, r.options().fps > 0.0 ? "--fps " + formatDecimal(r.options().fps, 3) : std::string("--exact"));
        return true;
    }
    r.host().loops.setFrameRate(c.number);
    r.echo(describeMode(c.number));
    r.recorder().mode(r.nowMicros(), describeMode(c.number));
    return true;
}

bool parseRun(P& p, const Tokens& t, Command& c) {
    std::string what = P::word(t, 1);
    if (t.size() >= 3 && (t[2].text == "frames" || t[2].text == "frame")) {
        if (!parseInteger(what, &c.count) || c.count < 0 || c.count > 100000000)
            return p.fail("a whole number of frames (0 to 100000000) before 'frames'", what);
        c.form = kRunFrames;
        return p.noMore(t, 3);
    }
    // "run 9 sec", "run 9 s", "run 9sec": the units it takes, for the number written.
    const std::string unit = t.size() >= 3 ? t[2].text : unitAfterNumber(what);
    if (t.size() >= 3 || (!unit.empty() && unit != "s")) {
        const std::string number = what.substr(0, what.size() - (t.size() >= 3 ? 0 : unit.size()));
        return p.fail("the time in seconds (" + number + "s, or " + number + " alone) or in frames (" + number +
                          " frames) after 'run': s and frames are its units",
                      unit);
    }
    if (!parseSeconds(what, &c.number) || c.number < 0.0 || c.number > 1e7)
        return p.fail("a time such as 2.5s or a frame count such as '30 frames' after 'run'", t, 1);
    return true;
}

bool runRun(ScenarioRunner& r, const Command& c) {
    if (c.form == kRunFrames) {
        if (r.echoing()) r.echo("run " + formatInteger(c.count) + (c.count == 1 ? " frame" : " frames"));
        r.host().loops.runFrames(static_cast<long>(c.count));
    } else {
        if (r.echoing()) r.echo("run " + formatDecimal(c.number, 6) + " s");
        r.host().loops.runFor(c.number);
    }
    return true;
}

using K = Verb::Kind;

}  // namespace

const Verb kFpsVerb = {"fps", "N", "frame mode at N frames a second: flight loops only at frames, each at most once a frame",
    K::Plain, parseFps, runFps};
const Verb kExactVerb = {"exact", "", "exact mode: each flight loop at its own due time, a timing X-Plane never has", K::Plain,
    parseBare, runFps};
const Verb kRunVerb = {"run", "2.5s | 30 frames", "run the clock", K::Plain, parseRun, runRun};

}  // namespace orvane_sim
