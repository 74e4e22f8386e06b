// orvane-sim's command line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ExitStatus.h"
#include "PluginOutput.h"
#include "Orvane_Version.h"
#include "ScenarioParser.h"
#include "Sim.h"
#include "Suite.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace {

const char kUsageHead[] =
    "usage: orvane-sim --plugin FILE.xpl [options] SCENARIO.scn\n"
    "       orvane-sim --sim-folder DIR [--aircraft NAME] [--plugin FILE.xpl]... [options] SCENARIO.scn\n"
    "       orvane-sim ... [options] [--jobs N] [--junit FILE] SCENARIO.scn|FOLDER...\n"
    "       orvane-sim --check Orvane.ini [--fps N | --exact]\n"
    "\n"
    "Loads the plug-ins as the simulator does and plays the scenario against them.\n"
    "Several scenarios, a folder of them or --junit: each runs in a process of its\n"
    "own, side by side, with one line a scenario and a summary.\n";

const char kUsageTail[] =
    "A flag wins over the same setting in the scenario (--fps over fps, --ini over ini).\n";

// The command line's options, in the order --help and the documentation list
// them; `value` names the value an option takes (none: a switch).
struct CliOption {
    const char* name;
    const char* value;
    const char* help;
};
const CliOption kOptions[] = {
    {"--plugin", "FILE.xpl",
     "a plug-in to load (lin.xpl, win.xpl, mac.xpl or an installed Orvane.xpl); it is copied into the simulator "
     "folder as X-Plane has it, Resources/plugins/Orvane/<platform>_x64/Orvane.xpl. Given again, one more, "
     "installed beside the first in a folder named after its file"},
    {"--plugin-folder", "NAME",
     "install the first as Resources/plugins/NAME/<platform>_x64/NAME.xpl (not beside an Orvane the simulator folder "
     "holds in another folder: that is the plug-in installed twice, of which X-Plane runs one)"},
    {"--aircraft", "NAME",
     "the user's aircraft, Aircraft/NAME/NAME.acf: its plug-ins in Aircraft/NAME/plugins/ are loaded after the global "
     "ones, and --plugin files are installed there; with --sim-folder, the objects its .acf attaches are read"},
    {"--plugin-layout", "x64|64|flat", "<platform>_x64/FOLDER.xpl (the default), 64/<platform>.xpl or <platform>.xpl"},
    {"--platform", "lin|win|mac",
     "the X-Plane whose plug-ins are found and installed, the <platform> of the layouts: this program's own (lin; "
     "win for orvane-sim.exe) unless told; mac on Linux runs the Mac plug-ins' code through orvane-sim's own loader"},
    {"--fps", "N", "frame mode at N frames a second (default 60, as X-Plane runs flight loops: only at frames)"},
    {"--exact", "", "exact mode: each flight loop at its own due time, a timing X-Plane never has"},
    {"--ini", "FILE", "the setup file, in place of the scenario's own ini lines"},
    {"--timeline", "", "print each door's movements as they happen"},
    {"--trace", "FILE.csv", "the time and every door dataref whenever one changes, written as the run goes"},
    {"--plot", "FILE.svg", "a chart of the doors over time: a lane a door, with the events that moved them"},
    {"--obj", "FILE.obj",
     "an OBJ8 object to read beside the aircraft's, at its origin; given again, one more. The transcript lists each "
     "animation mistake in it with its line"},
    {"--pictures", "DIR",
     "draw the doors the objects animate: DIR/<door>.svg, a sheet a door (three views at closed, half-way and open, or "
     "at the scenario's picture lines), and DIR/doors.html, a viewer that plays the run. The aircraft's own objects are "
     "drawn without it too, in orvane-doors/ of the current folder"},
    {"--sim-folder", "DIR",
     "use DIR as the simulator folder (default: a temporary one, removed after), and load every plug-in installed in "
     "it as X-Plane finds them: Resources/plugins/*, then the aircraft's"},
    {"--replace-ini", "", "with --sim-folder: replace the Orvane.ini found there (it is saved as Orvane.ini.bak)"},
    {"--datarefs", "DataRefs.txt",
     "X-Plane's list of its datarefs: each one listed exists, with its type, size and writability, holding a plain "
     "value (default: Resources/plugins/DataRefs.txt of --sim-folder, when it holds one)"},
    {"--commands", "Commands.txt",
     "X-Plane's list of its commands: each one listed exists and counts its runs (default: "
     "Resources/plugins/Commands.txt of --sim-folder, when it holds one)"},
    {"--strict", "",
     "hold every plug-in as one under test: what X-Plane tolerates of a plug-in found in the simulator folder (a "
     "registration left after its stop) is a fault of it, not a warning"},
    {"--jobs", "N",
     "with several scenarios: run at most N at once (-j N; default: one a processor core of the machine)"},
    {"--junit", "FILE",
     "with several scenarios (or one): write FILE as JUnit XML, the test report CI services read: a testcase a "
     "scenario, with its time, and for one that failed the failed expectation and the transcript's last lines"},
    {"--clean-setup-file", "",
     "fail a scenario whose plug-in reads a setup file that orvane-check warns about, or none (the scenario's "
     "clean-setup-file line, for every scenario of the run)"},
    {"--check", "FILE", "explain how the plug-in reads a setup file, with every problem in it"},
    {"--scenario-reference", "", "print the table of the scenario language (Markdown)"},
    {"--options-reference", "", "print the table of these options (Markdown)"},
    {"--exit-status-reference", "", "print the table of the exit statuses (Markdown)"},
    {"--travel-table", "", "print how long doors take to open at common frame rates (Markdown), measured"},
    {"--version", "", "print the version"},
    {"--help", "", "print this help"},
};

std::string optionUsage(const CliOption& o) { return std::string(o.name) + (*o.value ? std::string(" ") + o.value : ""); }

std::string usage() {
    std::string out = kUsageHead;
    for (const CliOption& o : kOptions) out += "  " + optionUsage(o) + "\n      " + o.help + "\n";
    return out + kUsageTail + orvane_sim::exitStatusHelp() + "\nScenario commands:\n";
}

std::string optionTable() {
    std::string out = "| option | effect |\n|---|---|\n";
    for (const CliOption& o : kOptions) {
        std::string escaped;
        for (const char c : optionUsage(o)) escaped += c == '|' ? std::string("\\|") : std::string(1, c);
        out += "| `" + escaped + "` | " + orvane_sim::markdownText(o.help) + " |\n";
    }
    return out;
}

// A folder name as X-Plane's folders hold it: one name, no path.
bool isFolderName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos;
}

bool takesValue(const std::string& arg) {
    for (const CliOption& o : kOptions)
        if (arg == o.name && *o.value) return true;
    return false;
}

void printUsage(std::FILE* to) {
    std::fputs(usage().c_str(), to);
    std::fputs(orvane_sim::verbHelp().c_str(), to);
}

// What is missing, then where to look, as git and cmake say it.
int missingArgument(const std::string& what) {
    std::fprintf(stderr, "orvane-sim: %s\nusage: orvane-sim --plugin FILE.xpl [options] SCENARIO.scn; orvane-sim --help "
                         "lists the options and the scenario commands\n",
                 what.c_str());
    return orvane_sim::kExitNotRun;
}

int usageError(const std::string& message) {
    std::fprintf(stderr, "orvane-sim: %s (orvane-sim --help lists the options)\n", message.c_str());
    return orvane_sim::kExitNotRun;
}

}  // namespace

ORVANE_SIM_API int orvane_sim_main(int argc, char** argv) {
#if defined(_WIN32)
    // What orvane-sim prints is compared byte for byte with the Linux
    // program's: no CR LF.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    orvane_sim::Options options;
    orvane_sim::SuiteOptions suite;
    std::string check;
    bool checkGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = std::string(argv[i]) == "-j" ? std::string("--jobs") : std::string(argv[i]);
        if (arg == "--help" || arg == "-h") {
            printUsage(stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("orvane-sim %s\n", ORVANE_VERSION);
            return 0;
        }
        if (arg == "--options-reference") {
            std::fputs(optionTable().c_str(), stdout);
            return 0;
        }
        if (arg == "--scenario-reference") {
            std::fputs(orvane_sim::verbTable().c_str(), stdout);
            return 0;
        }
        if (arg == "--exit-status-reference") {
            std::fputs(orvane_sim::exitStatusTable().c_str(), stdout);
            return 0;
        }
        if (arg == "--travel-table") {
            std::fputs(orvane_sim::travelTable().c_str(), stdout);
            return 0;
        }
        if (arg.size() > 1 && arg[0] == '-' && !takesValue(arg)) {
            if (arg == "--timeline") options.timeline = true;
            else if (arg == "--exact") options.fps = 0.0, options.fpsGiven = true;
            else if (arg == "--replace-ini") options.replaceIni = true;
            else if (arg == "--strict") options.strict = true;
            else if (arg == "--clean-setup-file") options.cleanSetupFile = true;
            else return usageError("unknown option " + arg);
            suite.passOn.push_back(arg);
            continue;
        }
        if (takesValue(arg)) {
            if (i + 1 >= argc) return usageError(std::string(argv[i]) + " needs a value");
            const std::string value = argv[++i];
            if (arg == "--jobs") {
                long long jobs = 0;
                if (!orvane_sim::parseInteger(value, &jobs) || jobs < 1 || jobs > 4096)
                    return usageError(std::string(argv[i - 1]) + " needs a count of scenarios to run at once, such as 4 "
                                      "(1 to 4096), not '" + value + "'");
                suite.jobs = static_cast<int>(jobs);
                continue;
            }
            if (arg == "--junit") {
                if (value.empty()) return usageError("--junit needs a file name");
                suite.junitPath = value;
                continue;
            }
            suite.passOn.push_back(arg);
            suite.passOn.push_back(value);
            if (arg == "--plugin") {
                (options.pluginPath.empty() ? options.pluginPath : options.morePlugins.emplace_back()) = value;
            } else if (arg == "--fps") {
                double fps = 0.0;
                if (!orvane_sim::parseNumber(value, &fps) || !(fps > 0.0) || fps > 100000.0)
                    return usageError("--fps needs a frame rate such as 60 (above 0, at most 100000), not '" + value + "'");
                options.fps = fps;
                options.fpsGiven = true;
            } else if (arg == "--ini") {
                options.iniPath = value;
            } else if (arg == "--trace") {
                options.tracePath = value;
            } else if (arg == "--plot") {
                options.plotPath = value;
            } else if (arg == "--obj") {
                options.objPaths.push_back(value);
            } else if (arg == "--pictures") {
                options.picturesFolder = value;
            } else if (arg == "--sim-folder") {
                options.simFolder = value;
            } else if (arg == "--datarefs") {
                options.dataRefList = value;
            } else if (arg == "--commands") {
                options.commandList = value;
            } else if (arg == "--check") {
                check = value;
                checkGiven = true;
            } else if (arg == "--plugin-folder" || arg == "--aircraft") {
                if (!isFolderName(value)) return usageError(arg + " needs a folder name, not '" + value + "'");
                (arg == "--aircraft" ? options.install.aircraft : options.install.folder) = value;
            } else if (arg == "--platform") {
                if (!orvane_sim::runsPlatform(value))
                    return usageError(std::string("--platform needs ") +
                                      (orvane_sim::runsPlatform("mac") ? orvane_sim::hostPlatform() + std::string(" or mac")
                                                                       : std::string(orvane_sim::hostPlatform())) +
                                      ": the plug-ins this program can run, not '" + value + "'");
                options.install.platform = value;
            } else if (arg == "--plugin-layout") {
                if (!orvane_sim::parsePluginLayout(value, &options.install.layout))
                    return usageError("--plugin-layout needs x64, 64 or flat, not '" + value + "'");
            }
            continue;
        }
        suite.scenarios.push_back(arg);
    }
    if (options.replaceIni && options.simFolder.empty())
        return usageError("--replace-ini goes with --sim-folder DIR");
    if (checkGiven) return orvane_sim::checkSetupFile(check, options.fps, stdout);
    if (suite.scenarios.empty() || (options.pluginPath.empty() && options.simFolder.empty())) {
        return missingArgument(argc == 1                    ? "no plug-in and no scenario given"
                               : suite.scenarios.empty() ? "no scenario given: name the .scn file to play (or several, "
                                                            "or a folder of them), after the options"
                                                          : "no plug-in given: --plugin FILE.xpl names one to load, or "
                                                            "--sim-folder DIR a simulator folder with plug-ins installed");
    }
    if (orvane_sim::isSuite(suite.scenarios, !suite.junitPath.empty())) {
        // What several scenarios cannot share.
        const struct {
            const char* option;
            const char* why;
        } kOneScenario[] = {{"--trace", "several would write the same file"},
                            {"--plot", "several would write the same file"},
                            {"--replace-ini", "each would replace the setup file the others read"}};
        for (const auto& one : kOneScenario)
            for (const std::string& given : suite.passOn)
                if (given == one.option) return usageError(std::string(one.option) + " goes with one scenario: " + one.why);
        // Runs that would change a simulator folder the user gave (install
        // the plug-in, make its folder, write its setup file) go one at a time.
        suite.oneAtATime = !options.simFolder.empty() &&
                           !orvane_sim::SimFolder::mayBeShared(options.simFolder, options.install,
                                                               !options.pluginPath.empty() || !options.morePlugins.empty());
        return orvane_sim::runSuite(suite, stdout);
    }
    // The plug-ins' own writes to standard output and error are kept apart
    // from the transcript (PluginOutput.h).
    orvane_sim::PluginOutput output;
    return orvane_sim::runScenarioFile(suite.scenarios[0], options, stdout, &output);
}
