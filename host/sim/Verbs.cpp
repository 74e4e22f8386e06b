// The scenario language: the table of its verbs, in the order the
// documentation lists them. Each verb's row stands with its parse and run
// functions in the file of its group (verbs/Verbs.h); the table makes the
// parser's "expected a command" message, --help's list and the
// documentation's table.
#include "Doors.h"
#include "Numbers.h"
#include "ScenarioParser.h"
#include "ScenarioRunner.h"
#include "verbs/Verbs.h"

namespace orvane_sim {

bool onOff(P& p, const Tokens& t, Command& c, const char* on, const char* off) {
    const std::string w = P::word(t, 1);
    if (w != on && w != off) return p.fail(std::string("'") + on + "' or '" + off + "' after '" + t[0].text + "'", w);
    c.flag = w == on;
    return p.noMore(t, 2);
}

bool parseBare(P& p, const Tokens& t, Command&) { return p.noMore(t, 1); }

bool parseDataRef(P& p, const std::string& word, Command& c) {
    const std::size_t bracket = word.find('[');
    c.element = -1;
    if (bracket != std::string::npos) {
        long long element = 0;
        if (word.back() != ']' || !parseInteger(word.substr(bracket + 1, word.size() - bracket - 2), &element) ||
            element < 0 || element > 1 << 24)
            return p.fail("an element of the array as NAME[0], NAME[1]...", word);
        c.element = static_cast<int>(element);
    }
    c.name = dataRefFromWord(word.substr(0, bracket));
    return true;
}

std::string valueText(double value) { return formatDecimal(value, 6); }

std::string listOrNone(const std::vector<std::string>& items, const char* separator) {
    if (items.empty()) return "none";
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : separator) + item;
    return out;
}

namespace {

bool parseRepeat(P& p, const Tokens& t, Command& c) {
    if (!parseInteger(P::word(t, 1), &c.count) || c.count < 0) return p.fail("a repeat count after 'repeat'", t, 1);
    return p.noMore(t, 2);
}

using K = Verb::Kind;

}  // namespace

const Verb kRepeatVerb = {"repeat", "N", "run the lines up to the matching end N times (they are not echoed)",
                          K::Repeat, parseRepeat, nullptr};
const Verb kEndVerb = {"end", "", "ends a repeat", K::End, parseBare, nullptr};

// In the order the documentation lists them.
const Verb* const kVerbs[] = {
    &kIniVerb,
    &kIniAppendVerb,
    &kIniLineEndVerb,
    &kCleanSetupFileVerb,
    &kSystemPathVerb,
    &kEditorVerb,
    &kToolVerb,
    &kFpsVerb,
    &kExactVerb,
    &kLoadVerb,
    &kStartVerb,
    &kEnableVerb,
    &kDisableVerb,
    &kStopVerb,
    &kUnloadVerb,
    &kMessageVerb,
    &kRunVerb,
    &kPressVerb,
    &kCommandVerb,
    &kSetVerb,
    &kExpectVerb,
    &kMenuVerb,
    &kShowVerb,
    &kLocaleVerb,
    &kTimelineVerb,
    &kPictureVerb,
    &kRepeatVerb,
    &kEndVerb,
};
const int kVerbCount = sizeof kVerbs / sizeof kVerbs[0];

// Words of other test and scripting languages, by the verb they mean here.
const VerbMeant kVerbsMeant[] = {
    {"wait", &kRunVerb},      {"sleep", &kRunVerb},     {"delay", &kRunVerb},      {"advance", &kRunVerb},
    {"key", &kPressVerb},     {"hotkey", &kPressVerb},  {"type", &kPressVerb},     {"tap", &kPressVerb},
    {"hit", &kPressVerb},     {"assert", &kExpectVerb}, {"check", &kExpectVerb},   {"verify", &kExpectVerb},
    {"cmd", &kCommandVerb},   {"print", &kShowVerb},    {"dump", &kShowVerb},      {"arm", &kSetVerb},
    {"send", &kMessageVerb},  {"msg", &kMessageVerb},   {"setup", &kIniVerb},      {"config", &kIniVerb},
};
const int kVerbMeantCount = sizeof kVerbsMeant / sizeof kVerbsMeant[0];

std::string verbNames() {
    std::string out;
    for (int i = 0; i < kVerbCount; ++i) out += std::string(i ? ", " : "") + kVerbs[i]->name;
    return out;
}

std::string verbHelp() {
    std::string out;
    for (int i = 0; i < kVerbCount; ++i) {
        std::string usage = std::string("  ") + kVerbs[i]->name;
        if (*kVerbs[i]->arguments) usage += std::string(" ") + kVerbs[i]->arguments;
        out += usage + "\n      " + kVerbs[i]->help + "\n";
    }
    return out;
}

std::string markdownText(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '<' ? std::string("&lt;") : c == '>' ? std::string("&gt;") : c == '|' ? std::string("\\|") : std::string(1, c);
    return out;
}

std::string verbTable() {
    std::string out = "| verb | arguments | does |\n|---|---|---|\n";
    for (int i = 0; i < kVerbCount; ++i) {
        std::string arguments = kVerbs[i]->arguments;
        std::string escaped;
        for (char ch : arguments) escaped += ch == '|' ? std::string("\\|") : std::string(1, ch);
        out += std::string("| `") + kVerbs[i]->name + "` | " + (escaped.empty() ? "" : "`" + escaped + "`") + " | " +
               markdownText(kVerbs[i]->help) + " |\n";
    }
    return out;
}

}  // namespace orvane_sim
