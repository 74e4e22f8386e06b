#include "Suite.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cctype>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ExitStatus.h"
#include "Files.h"
#include "Format.h"
#include "JUnit.h"
#include "Outcome.h"
#include "Processes.h"

namespace orvane_sim {

namespace fs = std::filesystem;

namespace {

using orvane_host::formatDecimal;
using orvane_host::formatInteger;

// The lines of a transcript's end that a failure's report carries.
constexpr std::size_t kTailLines = 20;

struct Scenario {
    std::string path;      // as given, or the folder's joined with its own below it: as the lines name it
    std::string caseName;  // the report's testcase: as given, or its path below the folder given
};

struct Result {
    bool done = false;
    int status = 0;
    int signal = 0;
    double seconds = 0.0;
    RunCounts counts;
    bool counted = false;  // the transcript ends in a result line
    std::string firstFailure;
    long long failureLines = 0;
    std::string firstFault;  // the transcript's first fault line, after its time
    long long faultLines = 0;
    std::deque<std::string> tail;
    std::string errors;  // standard error
};

bool isScenarioFile(const fs::path& path) {
    std::string extension = path.extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".scn";
}

std::string joined(const std::string& folder, const std::string& below) {
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder + below;
    return folder + "/" + below;
}

// Every .scn file below `folder`, by their paths: not in hidden folders
// (.git and the like).
std::vector<Scenario> scenariosIn(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code ec;
    fs::recursive_directory_iterator it(fs::path(folder), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->is_directory(ec) && !name.empty() && name[0] == '.') {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file(ec) && isScenarioFile(it->path()))
            found.push_back(fs::relative(it->path(), fs::path(folder), ec).generic_string());
    }
    std::sort(found.begin(), found.end());
    std::vector<Scenario> out;
    for (const std::string& below : found) out.push_back(Scenario{joined(folder, below), below});
    return out;
}


// What one scenario's files say: its counts, its first failed expectation,
// its transcript's tail, read line by line.
void readOutcome(const std::string& out, const std::string& err, Result* r) {
    std::ifstream transcript(out, std::ios::binary);
    std::string line;
    while (std::getline(transcript, line)) {
        std::string failure;
        if (readFailureLine(line, &failure)) {
            if (r->failureLines++ == 0) r->firstFailure = failure;
        }
        std::string fault;
        if (readFaultLine(line, &fault)) {
            if (r->faultLines++ == 0) r->firstFault = fault;
        }
        r->counted = readResultLine(line, &r->counts) || r->counted;
        r->tail.push_back(line);
        if (r->tail.size() > kTailLines) r->tail.pop_front();
    }
    std::string why;
    readUserFile(err, &r->errors, &why, 64 * 1024);
}

// What a scenario's run said on standard error, first: its path and the
// program's name, which the line a scenario gets says already, left out.
std::string firstError(const std::string& errors, const std::string& path) {
    std::string line = errors.substr(0, errors.find('\n'));
    static const std::string kProgram = "orvane-sim: ";
    if (line.compare(0, kProgram.size(), kProgram) == 0) {
        line = line.substr(kProgram.size());
        // A crash's line keeps its time in the transcript, not here.
        const std::size_t stamp = line.find("] ");
        if (!line.empty() && line[0] == '[' && stamp != std::string::npos) line = line.substr(stamp + 2);
        return line;
    }
    if (line.compare(0, path.size() + 1, path + ":") == 0) return "line " + line.substr(path.size() + 1);
    return line;
}

std::string counted(long long n, const char* one, const char* many) {
    return formatInteger(n) + " " + (n == 1 ? one : many);
}

// The one line a scenario gets, after its name: what passed, or what failed first.
std::string summary(const Scenario& s, const Result& r) {
    if (r.signal != 0) return "orvane-sim was ended by signal " + formatInteger(r.signal);
    if (r.status == kExitMet && r.counted)
        return counted(r.counts.met, "expectation", "expectations") + " met" +
               (r.counts.warnings == 0 ? std::string() : ", " + counted(r.counts.warnings, "warning", "warnings")) +
               (r.counts.setupWarnings == 0
                    ? std::string()
                    : ", " + counted(r.counts.setupWarnings, "setup-file warning", "setup-file warnings"));
    if (r.status == kExitFailed && r.counted) {
        std::string out;
        if (!r.firstFailure.empty())
            out = r.firstFailure + (r.failureLines > 1 ? " (and " + formatInteger(r.failureLines - 1) + " more failed)" : "");
        // Which fault it was is clear when no fault was expected.
        if (r.counts.unexpected > 0)
            out += (out.empty() ? "" : "; ") + counted(r.counts.unexpected, "unexpected fault", "unexpected faults") +
                   (r.faultLines == 1 && r.counts.unexpected == 1 ? ": " + r.firstFault : std::string());
        if (r.counts.objectProblems > 0)
            out += (out.empty() ? "" : "; ") + counted(r.counts.objectProblems, "problem", "problems") + " in the objects";
        if (!out.empty()) return out;
    }
    if (!r.errors.empty()) return firstError(r.errors, s.path);
    return "orvane-sim exited with status " + formatInteger(r.status);
}

bool passed(const Result& r) { return r.signal == 0 && r.status == kExitMet; }
bool failed(const Result& r) { return r.signal == 0 && r.status == kExitFailed && r.counted; }

JUnitCase junitCase(const Scenario& s, const Result& r) {
    JUnitCase c;
    c.name = s.caseName;
    c.file = s.path;
    c.seconds = r.seconds;
    if (passed(r)) return c;
    c.outcome = failed(r) ? JUnitCase::Outcome::Failed : JUnitCase::Outcome::Error;
    c.message = summary(s, r);
    std::string tail;
    for (const std::string& line : r.tail) tail += line + "\n";
    c.details = (r.errors.empty() ? std::string() : r.errors + (r.errors.back() == '\n' ? "" : "\n")) +
                (tail.empty() ? std::string() : "the transcript's last lines:\n" + tail);
    return c;
}

int jobsFor(const SuiteOptions& options, std::size_t count) {
    int jobs = options.jobs > 0 ? options.jobs : static_cast<int>(std::thread::hardware_concurrency());
    if (options.oneAtATime) jobs = 1;
    jobs = std::min({std::max(jobs, 1), Processes::mostAtOnce(), static_cast<int>(std::max<std::size_t>(count, 1))});
    return jobs;
}

// The report is checked before anything runs, and not emptied yet: a file
// that cannot be written is said at once, and one that was there stays as
// it was until the report replaces it.
bool mayWrite(const std::string& path, std::string* why) {
    std::error_code ec;
    const bool existed = fs::exists(fs::path(path), ec);
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file) {
        *why = std::strerror(errno);
        return false;
    }
    std::fclose(file);
    if (!existed) std::remove(path.c_str());
    return true;
}

// The folder as the report names its suite: as given, without a separator at the end.
std::string folderName(std::string folder) {
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    for (char& c : folder)
        if (c == '\\') c = '/';
    return folder;
}

}  // namespace

bool isSuite(const std::vector<std::string>& scenarios, bool junit) {
    if (junit || scenarios.size() > 1) return true;
    std::error_code ec;
    return scenarios.size() == 1 && fs::is_directory(fs::path(scenarios[0]), ec);
}

int runSuite(const SuiteOptions& options, std::FILE* out) {
    std::vector<Scenario> scenarios;
    for (const std::string& given : options.scenarios) {
        std::error_code ec;
        if (fs::is_directory(fs::path(given), ec)) {
            const std::vector<Scenario> found = scenariosIn(given);
            if (found.empty()) {
                std::fprintf(stderr, "orvane-sim: the folder %s holds no scenario (.scn file)\n", given.c_str());
                return kExitNotRun;
            }
            scenarios.insert(scenarios.end(), found.begin(), found.end());
        } else {
            // What the file is, each scenario's run says for itself.
            scenarios.push_back(Scenario{given, given});
        }
    }
    std::string why;
    if (!options.junitPath.empty() && !mayWrite(options.junitPath, &why)) {
        std::fprintf(stderr, "orvane-sim: cannot write the JUnit report %s: %s\n", options.junitPath.c_str(), why.c_str());
        return kExitNotRun;
    }
    const std::string program = thisProgram();
    if (program.empty()) {
        std::fprintf(stderr, "orvane-sim: cannot find its own program file to run each scenario with\n");
        return kExitNotRun;
    }
    std::error_code ec;
    const fs::path work = fs::temp_directory_path(ec) / ("orvane-sim-" + formatInteger(static_cast<long long>(thisProcessId())) + "-scenarios");
    if (ec || !fs::create_directory(work, ec)) {
        std::fprintf(stderr, "orvane-sim: cannot make a folder for the scenarios' transcripts: %s\n", work.string().c_str());
        return kExitNotRun;
    }
    const auto outputOf = [&](std::size_t i, const char* kind) {
        return (work / (formatInteger(static_cast<long long>(i)) + kind)).string();
    };

    const int jobs = jobsFor(options, scenarios.size());
    const auto began = std::chrono::steady_clock::now();
    std::vector<Result> results(scenarios.size());
    std::vector<std::chrono::steady_clock::time_point> started(scenarios.size());
    Processes processes;
    std::vector<std::size_t> scenarioOf;  // by the number of its process
    std::size_t next = 0, printed = 0;
    int status = kExitMet;
    while (printed < scenarios.size()) {
        while (next < scenarios.size() && processes.running() < jobs) {
            std::vector<std::string> arguments = options.passOn;
            arguments.push_back(scenarios[next].path);
            started[next] = std::chrono::steady_clock::now();
            std::string error;
            if (processes.start(program, arguments, outputOf(next, ".out"), outputOf(next, ".err"), &error) >= 0) {
                scenarioOf.push_back(next);
            } else {
                results[next].done = true;
                results[next].status = kExitNotRun;
                results[next].errors = "orvane-sim: " + error;
            }
            ++next;
        }
        const Processes::Ended ended = processes.wait();
        if (ended.number >= 0) {
            const std::size_t i = scenarioOf[static_cast<std::size_t>(ended.number)];
            Result& r = results[i];
            r.done = true;
            r.status = ended.status;
            r.signal = ended.signal;
            r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started[i]).count();
            readOutcome(outputOf(i, ".out"), outputOf(i, ".err"), &r);
        }
        for (; printed < scenarios.size() && results[printed].done; ++printed) {
            const Result& r = results[printed];
            const char* word = passed(r) ? "ok   " : failed(r) ? "FAIL " : "ERROR";
            const std::string line = std::string(word) + " " + scenarios[printed].path + ": " + summary(scenarios[printed], r) + "\n";
            std::fputs(line.c_str(), out);
            std::fflush(out);
            // A run its own crash report could not end was still a crash.
            status = std::max(status, r.signal != 0 ? static_cast<int>(kExitCrashed) : r.status);
        }
        if (ended.number < 0 && processes.running() == 0 && next >= scenarios.size() && printed < scenarios.size()) break;
    }
    for (std::size_t i = 0; i < scenarios.size(); ++i) {
        fs::remove(fs::path(outputOf(i, ".out")), ec);
        fs::remove(fs::path(outputOf(i, ".err")), ec);
    }
    fs::remove(work, ec);

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    long long passedCount = 0, failedCount = 0;
    for (const Result& r : results) {
        passedCount += passed(r) ? 1 : 0;
        failedCount += failed(r) ? 1 : 0;
    }
    const long long notRun = static_cast<long long>(scenarios.size()) - passedCount - failedCount;
    std::fprintf(out, "%s: %s passed, %s failed, %s not run (%s s, %s at a time)\n",
                 counted(static_cast<long long>(scenarios.size()), "scenario", "scenarios").c_str(),
                 formatInteger(passedCount).c_str(), formatInteger(failedCount).c_str(), formatInteger(notRun).c_str(),
                 formatDecimal(seconds, 3).c_str(), formatInteger(jobs).c_str());

    if (!options.junitPath.empty()) {
        std::vector<JUnitCase> cases;
        for (std::size_t i = 0; i < scenarios.size(); ++i) cases.push_back(junitCase(scenarios[i], results[i]));
        const std::string suite =
            options.scenarios.size() == 1 && fs::is_directory(fs::path(options.scenarios[0]), ec)
                ? folderName(options.scenarios[0])
                : std::string("scenarios");
        const std::string xml = junitXml(suite, cases, seconds);
        std::FILE* file = std::fopen(options.junitPath.c_str(), "wb");
        const bool written = file && std::fwrite(xml.data(), 1, xml.size(), file) == xml.size();
        if (file && std::fclose(file) != 0) file = nullptr;
        if (!written || !file) {
            std::fprintf(stderr, "orvane-sim: cannot write the JUnit report %s\n", options.junitPath.c_str());
            return kExitNotRun;
        }
    }
    std::fflush(out);
    return status;
}

}  // namespace orvane_sim
