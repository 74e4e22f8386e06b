// The setup file the plug-in reads: ini, ini-append, ini-line-end, and
// clean-setup-file, which requires it to be clean.

#include "Doors.h"
#include "Files.h"
#include "Format.h"
#include "ScenarioParser.h"
#include "ScenarioRunner.h"
#include "Verbs.h"

namespace orvane_sim {

namespace {

bool parseIni(P& p, const Tokens& t, Command& c) {
    if (t.size() < 2) return p.fail("a file name, 'none', '<<END' or a quoted text after 'ini'");
    const std::string arg = t[1].text;
    if (!t[1].quoted && arg == "none") {
        c.form = kIniNone;
        return p.noMore(t, 2);
    }
    if (!p.noMore(t, 2)) return false;
    if (t[1].quoted) {
        c.text = arg;
        return true;
    }
    if (arg.compare(0, 2, "<<") == 0) {
        const std::string tag = arg.substr(2);
        if (tag.empty()) return p.fail("a closing word right after '<<', such as <<END", arg);
        return p.hereDocument(tag, &c.text);
    }
    std::string why;
    if (!p.readRelative(arg, &c.text, &why)) return p.fail("a setup file that can be read, but " + arg + " " + why);
    c.name = arg;
    return true;
}

bool runIni(ScenarioRunner& r, const Command& c) {
    if (r.iniFromCommandLine()) {
        r.overridden(c, "--ini");
        return true;
    }
    std::string error;
    if (c.form == kIniNone) {
        r.setupFile().clear();
        if (!r.session().removeSetupFile(&error)) return r.fatal(error);
        r.echo("setup file: none");
        return true;
    }
    r.setupFile() = c.text;
    r.echo("setup file: " + formatInteger(static_cast<long long>(c.text.size())) + " bytes");
    return r.writeSetupFile();
}

bool parseIniAppend(P& p, const Tokens& t, Command& c) {
    if (t.size() < 2 || !t[1].quoted) return p.fail("a quoted text after 'ini-append'", t, 1);
    c.text = t[1].text;
    c.count = 1;
    if (t.size() > 2) {
        const std::string times = t[2].text;
        if (times.size() < 2 || times[0] != 'x' || !parseInteger(times.substr(1), &c.count) || c.count < 1)
            return p.fail("a repeat count such as x300 after the text", times);
        if (static_cast<double>(c.text.size()) * static_cast<double>(c.count) > kMaxInputFileBytes)
            return p.fail("a setup file of at most " + describeSize(kMaxInputFileBytes) + ", not " +
                          describeSize(static_cast<double>(c.text.size()) * static_cast<double>(c.count)));
        return p.noMore(t, 3);
    }
    return true;
}

bool runIniAppend(ScenarioRunner& r, const Command& c) {
    if (r.iniFromCommandLine()) {
        r.overridden(c, "--ini");
        return true;
    }
    const double size = static_cast<double>(r.setupFile().size()) +
                        static_cast<double>(c.text.size()) * static_cast<double>(c.count);
    if (size > kMaxInputFileBytes)
        return r.fatal("line " + formatInteger(c.line) + " would make the setup file " + describeSize(size) +
                       ", more than the " + describeSize(kMaxInputFileBytes) + " orvane-sim writes at most");
    for (long long i = 0; i < c.count; ++i) r.setupFile() += c.text;
    r.echo("setup file: " + formatInteger(static_cast<long long>(r.setupFile().size())) + " bytes");
    return r.writeSetupFile();
}

bool parseIniLineEnd(P& p, const Tokens& t, Command&) {
    static const char* const kNames[] = {"lf", "cr", "crlf", "lfcr"};
    static const char* const kBytes[] = {"\n", "\r", "\r\n", "\n\r"};
    for (int i = 0; i < 4; ++i) {
        if (P::word(t, 1) == kNames[i]) {
            p.setLineEnd(kBytes[i]);
            return p.noMore(t, 2);
        }
    }
    return p.fail("lf, cr, crlf or lfcr after 'ini-line-end'", t, 1);
}

// What it requires the runner holds to at every start (ScenarioRunner::run).
bool runCleanSetupFile(ScenarioRunner& r, const Command& c) {
    r.echo(c.source);
    return true;
}

using K = Verb::Kind;

}  // namespace

const Verb kIniVerb = {"ini", "FILE | <<END ... END | \"TEXT\" | none",
    "the setup file: FILE (relative to the scenario), the lines up to END, TEXT (escapes \\n \\r \\t \\\\ \\\" "
    "\\xHH), or none",
    K::Plain, parseIni, runIni};
const Verb kIniAppendVerb = {"ini-append", "\"TEXT\" [xN]", "append TEXT (N times) to the setup file", K::Plain, parseIniAppend,
    runIniAppend};
const Verb kCleanSetupFileVerb = {"clean-setup-file", "",
    "the setup file must be clean: at every start of the plug-in in the scenario, wherever this line stands, a "
    "setup file orvane-check warns about, or none, fails it (--clean-setup-file for every scenario of a run)",
    K::Plain, parseBare, runCleanSetupFile};
const Verb kIniLineEndVerb = {"ini-line-end", "lf | cr | crlf | lfcr", "the line end written after each line of the following ini blocks", K::ParseOnly,
    parseIniLineEnd, nullptr};

}  // namespace orvane_sim
