#include "Outcome.h"

#include <cstdlib>

#include "Format.h"

namespace orvane_sim {

namespace {

using orvane_host::formatInteger;

const char kResult[] = "result: ";
const char kFail[] = "FAIL ";

std::string counted(long long n, const char* one, const char* many) {
    return formatInteger(n) + " " + (n == 1 ? one : many);
}

// The text after a transcript line's time, "[4.500] ".
bool afterTime(const std::string& line, std::string* rest) {
    if (line.empty() || line[0] != '[') return false;
    const std::size_t close = line.find("] ");
    if (close == std::string::npos) return false;
    *rest = line.substr(close + 2);
    return true;
}

// The number right before `word` in `text`, as resultText writes it.
bool numberBefore(const std::string& text, const std::string& word, long long* n) {
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        std::size_t begin = at;
        while (begin > 0 && text[begin - 1] >= '0' && text[begin - 1] <= '9') --begin;
        if (begin == at) continue;
        *n = std::strtoll(text.c_str() + begin, nullptr, 10);
        return true;
    }
    return false;
}

}  // namespace

std::string resultText(const RunCounts& c) {
    return kResult + counted(c.met, "expectation", "expectations") + " met, " + formatInteger(c.failed) +
           " failed, " + counted(c.unexpected, "unexpected fault", "unexpected faults") +
           (c.warnings == 0 ? std::string() : ", " + counted(c.warnings, "warning", "warnings")) +
           (c.objectProblems < 0 ? std::string()
                                 : ", " + counted(c.objectProblems, "problem", "problems") + " in the objects") +
           (c.setupWarnings == 0 ? std::string()
                                 : ", " + counted(c.setupWarnings, "setup-file warning", "setup-file warnings"));
}

bool readResultLine(const std::string& line, RunCounts* counts) {
    std::string text;
    if (!afterTime(line, &text) || text.compare(0, sizeof kResult - 1, kResult) != 0) return false;
    RunCounts c;
    if (!numberBefore(text, " expectation", &c.met) || !numberBefore(text, " failed", &c.failed) ||
        !numberBefore(text, " unexpected fault", &c.unexpected))
        return false;
    numberBefore(text, " warning", &c.warnings);
    numberBefore(text, " setup-file warning", &c.setupWarnings);
    if (text.find(" in the objects") != std::string::npos) numberBefore(text, " problem", &c.objectProblems);
    *counts = c;
    return true;
}

std::string failureText(int line, const std::string& source, const std::string& got) {
    return kFail + std::string("line ") + formatInteger(line) + ": " + source + ": " + got;
}

std::string failureText(const std::string& option, const std::string& got) { return kFail + option + ": " + got; }

bool readFailureLine(const std::string& line, std::string* text) {
    std::string rest;
    if (!afterTime(line, &rest) || rest.compare(0, sizeof kFail - 1, kFail) != 0) return false;
    *text = rest.substr(sizeof kFail - 1);
    return true;
}

std::string misuseText(bool warning, const std::string& signature, const std::string& text) {
    const std::string kind = warning ? "warning" : "fault";
    return (signature.empty() ? kind + ": " : kind + " of " + signature + ": ") + text;
}

bool readFaultLine(const std::string& line, std::string* text) {
    std::string rest;
    if (!afterTime(line, &rest)) return false;
    // At the start, or after the label of the plug-in it comes from.
    const std::size_t label = rest.find(": ");
    for (const std::size_t at : {std::size_t{0}, label == std::string::npos ? label : label + 2}) {
        if (at == std::string::npos) continue;
        std::size_t after = std::string::npos;
        if (rest.compare(at, 7, "fault: ") == 0) after = at + 7;
        else if (rest.compare(at, 9, "fault of ") == 0 && rest.find(": ", at + 9) != std::string::npos)
            after = rest.find(": ", at + 9) + 2;
        if (after == std::string::npos) continue;
        *text = rest.substr(0, at) + rest.substr(after);
        return true;
    }
    return false;
}

}  // namespace orvane_sim
