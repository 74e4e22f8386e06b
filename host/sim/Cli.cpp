// orvane-sim's command line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Sim.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace {

const char kUsage[] =
    "usage: orvane-sim --plugin FILE.xpl [options] SCENARIO.scn\n"
    "       orvane-sim --check Orvane.ini [--fps N]\n"
    "\n"
    "Loads the plug-in as the simulator does and plays the scenario against it.\n"
    "  --plugin FILE.xpl  the plug-in to load (lin.xpl, win.xpl or an installed Orvane.xpl)\n"
    "  --fps N            frame mode at N frames a second (default: exact mode)\n"
    "  --ini FILE         setup file written before the scenario begins\n"
    "  --timeline         print each door's movements as they happen\n"
    "  --trace FILE.csv   the door datarefs whenever one changes\n"
    "  --plot FILE.svg    a chart of the seven doors over time\n"
    "  --sim-folder DIR   use DIR as the simulator folder (default: a temporary one)\n"
    "  --check FILE       explain how the plug-in reads a setup file, with warnings\n"
    "Exit status: 0 all expectations met, 1 one failed or a fault, 2 the scenario\n"
    "could not be read or the plug-in not loaded.\n";

bool parseFps(const char* text, double* fps) {
    char* end = nullptr;
    *fps = std::strtod(text, &end);
    return end && *end == '\0' && *fps > 0.0 && *fps <= 100000.0;
}

}  // namespace

ORVANE_SIM_API int orvane_sim_main(int argc, char** argv) {
#if defined(_WIN32)
    // The transcript is compared byte for byte with the Linux one: no CR LF.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    orvane_sim::Options options;
    std::string scenario, check;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        auto value = [&]() { return std::string(argv[++i]); };
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--timeline") {
            options.timeline = true;
        } else if (!hasValue && arg.compare(0, 2, "--") == 0) {
            std::fprintf(stderr, "orvane-sim: %s needs a value\n%s", arg.c_str(), kUsage);
            return 2;
        } else if (arg == "--plugin") {
            options.pluginPath = value();
        } else if (arg == "--fps") {
            if (!parseFps(argv[++i], &options.fps)) {
                std::fprintf(stderr, "orvane-sim: --fps needs a frame rate such as 60, not '%s'\n", argv[i]);
                return 2;
            }
        } else if (arg == "--ini") {
            options.iniPath = value();
        } else if (arg == "--trace") {
            options.tracePath = value();
        } else if (arg == "--plot") {
            options.plotPath = value();
        } else if (arg == "--sim-folder") {
            options.simFolder = value();
        } else if (arg == "--check") {
            check = value();
        } else if (arg.compare(0, 1, "-") == 0) {
            std::fprintf(stderr, "orvane-sim: unknown option %s\n%s", arg.c_str(), kUsage);
            return 2;
        } else if (scenario.empty()) {
            scenario = arg;
        } else {
            std::fprintf(stderr, "orvane-sim: one scenario at a time (%s and %s)\n", scenario.c_str(), arg.c_str());
            return 2;
        }
    }
    if (!check.empty()) return orvane_sim::checkSetupFile(check, options.fps, stdout);
    if (scenario.empty() || options.pluginPath.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    return orvane_sim::runScenarioFile(scenario, options, stdout);
}
