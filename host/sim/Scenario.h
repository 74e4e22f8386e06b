// Scenarios: a line-based script of what the simulator and the user do to
// the plug-in, and what should follow. The language is one table of verbs
// (Verbs.cpp): each with its arguments, its one-line help, how its line is
// parsed and how it runs. The table makes the parser's "expected a command"
// message, --help's list and the documentation's table.
#ifndef ORVANE_SIM_SCENARIO_H
#define ORVANE_SIM_SCENARIO_H

#include <cstdio>
#include <string>
#include <vector>

#include "Session.h"

namespace orvane_sim {

class ScenarioParser;
class ScenarioRunner;
struct Verb;

// One word or quoted text of a scenario line.
struct Token {
    std::string text;
    bool quoted = false;
};
using Tokens = std::vector<Token>;

// One scenario line, parsed. Which fields mean what is the verb's business.
struct Command {
    const Verb* verb = nullptr;
    int form = 0;  // which of the verb's forms the line used
    int line = 0;
    std::string source;  // the line as written, for the transcript
    std::string text, name;
    std::vector<std::string> list;
    long long count = 0;
    long long value = 0, value2 = 0, from = 0;
    double number = 0.0;
    double upTo = 0.0;               // expect ... in A..B: B (A is number)
    double tolerance = 0.0;          // expect ... opened in: seconds, or frames with toleranceInFrames
    int element = -1;                // a dataref's element, NAME[3]; -1: the dataref itself
    bool toleranceInFrames = false;
    bool flag = false;
    std::size_t jump = 0;  // repeat: index of its end; end: index of its repeat
};

// The forms of the verbs that have several, in Command::form.
enum IniForm { kIniText, kIniNone };
enum RunForm { kRunSeconds, kRunFrames };
enum ExpectForm {
    kExpectValue, kExpectRange, kExpectOrphaned, kExpectTravel, kExpectLog, kExpectNoLog, kExpectHotkeys, kExpectEditor,
    kExpectTool, kExpectCommands, kExpectFault, kExpectWarning, kExpectRan
};
// A number (Command::number, and Command::value when it is whole), or a
// byte array's text.
enum SetForm { kSetNumber, kSetText };
enum CommandForm { kCommandOnce, kCommandBegin, kCommandEnd, kCommandHold };
// A tap (down, then up), one event a combination names DOWN or UP for, or a key held.
enum PressForm { kPressTap, kPressEvent, kPressHold };

struct Verb {
    enum class Kind { Plain, ParseOnly, Repeat, End };
    const char* name;
    const char* arguments;  // as the help shows them
    std::string help;       // one line
    Kind kind;
    bool (*parse)(ScenarioParser& parser, const Tokens& tokens, Command& command);
    bool (*run)(ScenarioRunner& runner, const Command& command);  // null for ParseOnly, Repeat, End
};

extern const Verb* const kVerbs[];
extern const int kVerbCount;

// The verb an author most likely meant by a word of another language of
// this kind ("wait 2": run), which a mistake's message suggests.
struct VerbMeant {
    const char* word;
    const Verb* verb;
};
extern const VerbMeant kVerbsMeant[];
extern const int kVerbMeantCount;

// "ini, ini-append, ..., end": the verbs in table order.
std::string verbNames();
// One line a verb: "  press COMBINATION  press a key combination: ...".
std::string verbHelp();
// The documentation's table of the scenario language, in Markdown.
std::string verbTable();
// Text for a cell of a Markdown table: '<', '>' and '|' as themselves.
std::string markdownText(const std::string& text);

class PluginOutput;

// Runs a scenario file; writes the transcript to `out`. Returns its exit
// status (ExitStatus.h); why it could not run goes to stderr. With
// `output`, begun as the run starts, the plug-ins' writes to standard
// output and error are taken into the transcript, which then goes to
// standard output's own descriptor.
int runScenarioFile(const std::string& path, const Options& options, std::FILE* out, PluginOutput* output = nullptr);

}  // namespace orvane_sim

#endif  // ORVANE_SIM_SCENARIO_H
