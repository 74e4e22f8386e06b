// The scenario verbs: each verb's row of the language's table, its parse
// function and its run function stand together in the file of its group.
#ifndef ORVANE_SIM_VERBS_H
#define ORVANE_SIM_VERBS_H

#include <string>
#include <vector>

#include "Format.h"
#include "Host.h"
#include "Scenario.h"

namespace orvane_sim {

class ScenarioParser;
class ScenarioRunner;
using P = ScenarioParser;
using orvane_host::formatDecimal;
using orvane_host::formatInteger;
using orvane_host::formatSeconds;
using orvane_host::Host;

// Shared by several verbs: a verb with no arguments; a verb of two words;
// a list as the transcript writes it ("none" when empty).
bool parseBare(P& p, const Tokens& t, Command& c);
// A dataref as a scenario names it, a door's by its short name, an array's
// element as NAME[3]: into Command::name and Command::element.
bool parseDataRef(P& p, const std::string& word, Command& c);
// A value as the transcript writes it: "3", "2.5".
std::string valueText(double value);
bool onOff(P& p, const Tokens& t, Command& c, const char* on, const char* off);
std::string listOrNone(const std::vector<std::string>& items, const char* separator = " ");

// The verbs, each defined with its parse and run functions in the file of
// its group; the table that lists them is ../Verbs.cpp.
extern const Verb kIniVerb, kIniAppendVerb, kIniLineEndVerb, kCleanSetupFileVerb;  // SetupFileVerbs.cpp
extern const Verb kSystemPathVerb, kEditorVerb, kToolVerb, kLocaleVerb;      // SimulatorVerbs.cpp
extern const Verb kLoadVerb, kStartVerb, kEnableVerb, kDisableVerb, kStopVerb, kUnloadVerb,
    kMessageVerb;                                                            // PluginVerbs.cpp
extern const Verb kFpsVerb, kExactVerb, kRunVerb;                            // ClockVerbs.cpp
extern const Verb kPressVerb, kCommandVerb, kSetVerb;                        // InputVerbs.cpp
extern const Verb kExpectVerb;                                               // ExpectVerb.cpp
extern const Verb kShowVerb, kTimelineVerb;                                  // ShowVerbs.cpp
extern const Verb kMenuVerb;                                                 // MenuVerb.cpp
extern const Verb kPictureVerb;                                              // PictureVerb.cpp
extern const Verb kRepeatVerb, kEndVerb;                                     // ../Verbs.cpp

}  // namespace orvane_sim

#endif  // ORVANE_SIM_VERBS_H
