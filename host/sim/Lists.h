// X-Plane's lists of its datarefs and commands for a run (XPlaneLists.h):
// the files --datarefs and --commands name, or else those of the simulator
// folder, Resources/plugins/DataRefs.txt and Commands.txt, when it holds
// them. And the line a transcript ends with when plug-ins looked for
// datarefs or commands that neither the lists nor the plug-ins had.
#ifndef ORVANE_SIM_LISTS_H
#define ORVANE_SIM_LISTS_H

#include <string>
#include <vector>

#include "Host.h"
#include "Session.h"

namespace orvane_sim {

// Where X-Plane keeps its lists, in its folder.
constexpr const char* kDataRefListPath = "Resources/plugins/DataRefs.txt";
constexpr const char* kCommandListPath = "Resources/plugins/Commands.txt";

// Whether the lists --datarefs and --commands name can be read: false, with
// `error`, for one that cannot (before a run starts).
bool listOptionsReadable(const Options& options, std::string* error);

// Reads the lists into the session's host; `said` gets the transcript's
// lines about them (what was read, lines skipped). False, with `error`, for
// a file an option names that cannot be read.
bool readLists(Session& session, std::vector<std::string>* said, std::string* error);

// "not found: ..." for the datarefs and commands plug-ins looked for that
// are still unknown, with the first few names; empty when there are none.
std::string missingLine(const orvane_host::Host& host, bool haveLists);

}  // namespace orvane_sim

#endif  // ORVANE_SIM_LISTS_H
