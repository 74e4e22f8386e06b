#include "JUnit.h"

#include "Format.h"
#include "XmlText.h"

namespace orvane_sim {

namespace {

using orvane_host::formatDecimal;
using orvane_host::formatInteger;
using orvane_obj::xmlText;

std::string attribute(const char* name, const std::string& value) {
    return std::string(" ") + name + "=\"" + xmlText(value) + "\"";
}

std::string seconds(double s) { return formatDecimal(s, 3); }

}  // namespace

std::string junitXml(const std::string& suite, const std::vector<JUnitCase>& cases, double totalSeconds) {
    long long failures = 0, errors = 0;
    for (const JUnitCase& c : cases) {
        failures += c.outcome == JUnitCase::Outcome::Failed ? 1 : 0;
        errors += c.outcome == JUnitCase::Outcome::Error ? 1 : 0;
    }
    const std::string counts = attribute("tests", formatInteger(static_cast<long long>(cases.size()))) +
                               attribute("failures", formatInteger(failures)) +
                               attribute("errors", formatInteger(errors)) + attribute("skipped", "0") +
                               attribute("time", seconds(totalSeconds));
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<testsuites" + attribute("name", "orvane-sim") + counts + ">\n";
    out += "  <testsuite" + attribute("name", suite) + counts + ">\n";
    for (const JUnitCase& c : cases) {
        out += "    <testcase" + attribute("name", c.name) + attribute("classname", suite) + attribute("file", c.file) +
               attribute("time", seconds(c.seconds));
        if (c.outcome == JUnitCase::Outcome::Passed) {
            out += "/>\n";
            continue;
        }
        const bool failed = c.outcome == JUnitCase::Outcome::Failed;
        const char* element = failed ? "failure" : "error";
        out += ">\n      <" + std::string(element) + attribute("message", c.message) +
               attribute("type", failed ? "expectation" : "not run") + ">" + xmlText(c.details) + "</" + element +
               ">\n    </testcase>\n";
    }
    return out + "  </testsuite>\n</testsuites>\n";
}

}  // namespace orvane_sim
