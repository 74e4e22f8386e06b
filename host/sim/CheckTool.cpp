// orvane-check: the setup-file check of orvane-sim --check as a program of
// its own, for authors. It carries the plug-in's reader and walk and needs
// nothing beside it: no plug-in, no simulator, no XPLM_64.dll.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Numbers.h"
#include "Sim.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace {

const char kUsage[] =
    "usage: orvane-check Orvane.ini [--fps N | --exact]\n"
    "\n"
    "Explains how the Orvane plug-in reads the setup file Orvane.ini: what each\n"
    "line sets, every problem with what to write instead, and the lines the\n"
    "plug-in will write to X-Plane's Log.txt.\n"
    "  --fps N   the real travel times at N frames a second (default 60)\n"
    "  --exact   no frame rate: only the travel times the setup file gives\n"
    "Exit status: 0 no warnings, 1 warnings, 2 the file could not be read.\n";

}  // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
    // The same bytes as on Linux: no CR LF.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::string path;
    double fps = orvane_sim::kDefaultFps;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--exact") {
            fps = 0.0;
        } else if (arg == "--fps") {
            if (i + 1 >= argc || !orvane_sim::parseNumber(argv[++i], &fps) || !(fps > 0.0 && fps <= 100000.0)) {
                std::fprintf(stderr, "orvane-check: --fps needs a frame rate such as 60 (above 0, at most 100000)\n%s",
                             kUsage);
                return 2;
            }
        } else if (arg.compare(0, 1, "-") == 0 || !path.empty()) {
            std::fprintf(stderr, "orvane-check: unexpected %s\n%s", arg.c_str(), kUsage);
            return 2;
        } else {
            path = arg;
        }
    }
    if (path.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    return orvane_sim::checkSetupFile(path, fps, stdout, "orvane-check");
}
