// Scenarios: a line-based script of what the simulator and the user do to
// the plug-in, and what should follow. The whole file is read and checked
// before anything runs, so that a mistake is reported with its line and
// costs no run. The transcript is the same text on every platform: times
// come from integer milliseconds, and no path of the temporary simulator
// folder is ever printed.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Recorder.h"
#include "Sim.h"

namespace orvane_sim {

namespace {

using orvane_host::Host;

enum class Op {
    Ini,         // text: the setup file's bytes
    IniNone,     // no setup file
    IniAppend,   // text appended `count` times
    SystemPath,  // flag: too long
    Editor,      // flag: present
    Fps,         // number
    Load, Start, Enable, Disable, Stop, Unload,
    Message,     // count: number, value: parameter, from: sender
    RunSeconds,  // number
    RunFrames,   // count
    Press,       // text: combination
    Set,         // name, value
    ExpectValue, ExpectRange, ExpectOrphaned,  // name, value (.. value2)
    ExpectLog, ExpectNoLog,                    // text
    ExpectHotkeys, ExpectEditor,               // list
    ExpectFault,                               // text
    Show,                                      // text: doors, hotkeys, loops, editor
    Timeline,                                  // flag
    Repeat,                                    // count, jump: index of its end
    End,                                       // jump: index of its repeat
};

struct Command {
    Op op = Op::Start;
    int line = 0;
    std::string source;  // the line as written, for the transcript
    std::string text, name;
    std::vector<std::string> list;
    long long count = 0;
    long long value = 0, value2 = 0, from = 0;
    double number = 0.0;
    bool flag = false;
    std::size_t jump = 0;
};

struct Token {
    std::string text;
    bool quoted = false;
};

struct ParseError {
    int line = 0;
    std::string message;
};

// Turns \n, \r, \t, \\, \" and \xHH into their bytes.
bool unescape(const std::string& in, std::size_t* pos, std::string* out, std::string* error) {
    // *pos is just after the opening quote; leaves it after the closing one.
    std::size_t i = *pos;
    while (i < in.size() && in[i] != '"') {
        char c = in[i++];
        if (c == '\\') {
            if (i >= in.size()) break;
            const char e = in[i++];
            switch (e) {
            case 'n': c = '\n'; break;
            case 'r': c = '\r'; break;
            case 't': c = '\t'; break;
            case '\\': c = '\\'; break;
            case '"': c = '"'; break;
            case 'x': {
                if (i + 2 > in.size() || !std::isxdigit(static_cast<unsigned char>(in[i])) ||
                    !std::isxdigit(static_cast<unsigned char>(in[i + 1]))) {
                    *error = "two hex digits after \\x";
                    return false;
                }
                c = static_cast<char>(std::strtol(in.substr(i, 2).c_str(), nullptr, 16));
                i += 2;
                break;
            }
            default:
                *error = "one of \\n \\r \\t \\\\ \\\" \\xHH in a quoted text, not \\" + std::string(1, e);
                return false;
            }
        }
        out->push_back(c);
    }
    if (i >= in.size()) {
        *error = "a closing '\"'";
        return false;
    }
    *pos = i + 1;
    return true;
}

// Splits a line into words and quoted texts; '#' outside quotes starts a comment.
bool tokenize(const std::string& line, std::vector<Token>* tokens, std::string* error) {
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            Token token;
            token.quoted = true;
            ++i;
            if (!unescape(line, &i, &token.text, error)) return false;
            tokens->push_back(token);
        } else {
            Token token;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') token.text.push_back(line[i++]);
            tokens->push_back(token);
        }
    }
    return true;
}

bool parseNumber(const std::string& text, double* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    *out = std::strtod(text.c_str(), &end);
    return end && *end == '\0';
}

bool parseInteger(const std::string& text, long long* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    *out = std::strtoll(text.c_str(), &end, 0);
    return end && *end == '\0';
}

// A door's short name stands for its dataref.
std::string dataRefName(const std::string& word) {
    for (int i = 0; i < doorCount(); ++i)
        if (word == doorShortName(i)) return doorDataRef(i);
    return word;
}

std::string displayName(const std::string& dataRef) {
    for (int i = 0; i < doorCount(); ++i)
        if (dataRef == doorDataRef(i)) return doorShortName(i);
    return dataRef;
}

std::string quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        static const char kHex[] = "0123456789ABCDEF";
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u >= 0x7F) {
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string digitsOf(long long n) { return formatDecimal(static_cast<double>(n), 0); }

class Parser {
public:
    Parser(const std::string& baseDir) : baseDir_(baseDir) {}

    bool parse(const std::string& content, std::vector<Command>* commands, ParseError* error) {
        std::vector<std::string> lines;
        std::size_t begin = 0;
        while (begin <= content.size()) {
            std::size_t end = content.find('\n', begin);
            if (end == std::string::npos) end = content.size();
            std::string line = content.substr(begin, end - begin);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            begin = end + 1;
        }
        std::vector<std::size_t> open;  // repeats waiting for their end
        for (std::size_t n = 0; n < lines.size(); ++n) {
            line_ = static_cast<int>(n) + 1;
            std::vector<Token> tokens;
            std::string why;
            if (!tokenize(lines[n], &tokens, &why)) return fail(error, why);
            if (tokens.empty()) continue;
            Command command;
            command.line = line_;
            command.source = lines[n];
            while (!command.source.empty() && (command.source[0] == ' ' || command.source[0] == '\t'))
                command.source.erase(0, 1);
            const std::size_t hash = command.source.find(" #");
            if (hash != std::string::npos && command.source.find('"') == std::string::npos)
                command.source.erase(hash);
            while (!command.source.empty() && (command.source.back() == ' ' || command.source.back() == '\t'))
                command.source.pop_back();
            if (!parseCommand(tokens, lines, &n, &command, error)) return false;
            if (skip_) {
                skip_ = false;
                continue;
            }
            if (command.op == Op::Repeat) open.push_back(commands->size());
            if (command.op == Op::End) {
                if (open.empty()) return fail(error, "a 'repeat N' before this 'end'");
                command.jump = open.back();
                (*commands)[open.back()].jump = commands->size();
                open.pop_back();
            }
            commands->push_back(command);
        }
        if (!open.empty()) {
            line_ = (*commands)[open.back()].line;
            return fail(error, "an 'end' for this 'repeat' before the end of the file");
        }
        return true;
    }

private:
    bool fail(ParseError* error, const std::string& expected, const std::string& found = std::string()) {
        error->line = line_;
        error->message = "expected " + expected + (found.empty() ? "" : ", found '" + found + "'");
        return false;
    }

    static std::string word(const std::vector<Token>& t, std::size_t i) { return i < t.size() ? t[i].text : ""; }

    bool noMore(const std::vector<Token>& t, std::size_t count, ParseError* error) {
        if (t.size() > count) return fail(error, "the end of the line", t[count].text);
        return true;
    }

    bool parseCommand(const std::vector<Token>& t, const std::vector<std::string>& lines, std::size_t* n,
                      Command* c, ParseError* error) {
        const std::string verb = t[0].quoted ? "" : t[0].text;
        if (verb == "ini") return parseIni(t, lines, n, c, error);
        if (verb == "ini-append") {
            if (t.size() < 2 || !t[1].quoted) return fail(error, "a quoted text after 'ini-append'", word(t, 1));
            c->op = Op::IniAppend;
            c->text = t[1].text;
            c->count = 1;
            if (t.size() > 2) {
                const std::string times = t[2].text;
                if (times.size() < 2 || times[0] != 'x' || !parseInteger(times.substr(1), &c->count) || c->count < 1)
                    return fail(error, "a repeat count such as x300 after the text", times);
                return noMore(t, 3, error);
            }
            return true;
        }
        if (verb == "ini-line-end") {
            static const char* const kNames[] = {"lf", "cr", "crlf", "lfcr"};
            static const char* const kBytes[] = {"\n", "\r", "\r\n", "\n\r"};
            for (int i = 0; i < 4; ++i) {
                if (word(t, 1) == kNames[i]) {
                    lineEnd_ = kBytes[i];
                    skip_ = true;
                    return noMore(t, 2, error);
                }
            }
            return fail(error, "lf, cr, crlf or lfcr after 'ini-line-end'", word(t, 1));
        }
        if (verb == "system-path") {
            c->op = Op::SystemPath;
            if (word(t, 1) != "long" && word(t, 1) != "normal")
                return fail(error, "'long' or 'normal' after 'system-path'", word(t, 1));
            c->flag = word(t, 1) == "long";
            return noMore(t, 2, error);
        }
        if (verb == "editor") {
            c->op = Op::Editor;
            if (word(t, 1) != "present" && word(t, 1) != "absent")
                return fail(error, "'present' or 'absent' after 'editor'", word(t, 1));
            c->flag = word(t, 1) == "present";
            return noMore(t, 2, error);
        }
        if (verb == "fps") {
            c->op = Op::Fps;
            if (!parseNumber(word(t, 1), &c->number) || !(c->number > 0.0) || c->number > 100000.0)
                return fail(error, "a frame rate such as 60 after 'fps'", word(t, 1));
            return noMore(t, 2, error);
        }
        if (verb == "exact") {
            c->op = Op::Fps;
            c->number = 0.0;
            return noMore(t, 1, error);
        }
        static const struct {
            const char* name;
            Op op;
        } kBare[] = {{"load", Op::Load},       {"start", Op::Start}, {"enable", Op::Enable},
                     {"disable", Op::Disable}, {"stop", Op::Stop},   {"unload", Op::Unload}};
        for (const auto& bare : kBare) {
            if (verb == bare.name) {
                c->op = bare.op;
                return noMore(t, 1, error);
            }
        }
        if (verb == "message") return parseMessage(t, c, error);
        if (verb == "run") {
            double amount = 0.0;
            std::string what = word(t, 1);
            if (t.size() >= 3 && (t[2].text == "frames" || t[2].text == "frame")) {
                long long frames = 0;
                if (!parseInteger(what, &frames) || frames < 0 || frames > 100000000)
                    return fail(error, "a whole number of frames before 'frames'", what);
                c->op = Op::RunFrames;
                c->count = frames;
                return noMore(t, 3, error);
            }
            if (!what.empty() && what.back() == 's') what.pop_back();
            if (!parseNumber(what, &amount) || amount < 0.0 || amount > 1e7)
                return fail(error, "a time such as 2.5s or a frame count such as '30 frames' after 'run'", word(t, 1));
            c->op = Op::RunSeconds;
            c->number = amount;
            return noMore(t, 2, error);
        }
        if (verb == "press") {
            c->op = Op::Press;
            unsigned char key = 0;
            int flags = 0;
            std::string why;
            if (t.size() < 2) return fail(error, "a key combination such as SHIFT+CONTROL+F5 after 'press'");
            if (!parseKeyCombination(t[1].text, &key, &flags, &why)) return fail(error, why);
            c->text = t[1].text;
            return noMore(t, 2, error);
        }
        if (verb == "set") {
            c->op = Op::Set;
            if (t.size() < 2) return fail(error, "a dataref name after 'set'");
            c->name = dataRefName(t[1].text);
            if (!parseInteger(word(t, 2), &c->value)) return fail(error, "an integer value after the dataref name", word(t, 2));
            return noMore(t, 3, error);
        }
        if (verb == "expect") return parseExpect(t, c, error);
        if (verb == "show") {
            c->op = Op::Show;
            c->text = word(t, 1);
            if (c->text != "doors" && c->text != "hotkeys" && c->text != "loops" && c->text != "editor" &&
                c->text != "datarefs")
                return fail(error, "doors, hotkeys, loops, datarefs or editor after 'show'", c->text);
            return noMore(t, 2, error);
        }
        if (verb == "timeline") {
            c->op = Op::Timeline;
            if (word(t, 1) != "on" && word(t, 1) != "off") return fail(error, "'on' or 'off' after 'timeline'", word(t, 1));
            c->flag = word(t, 1) == "on";
            return noMore(t, 2, error);
        }
        if (verb == "repeat") {
            c->op = Op::Repeat;
            if (!parseInteger(word(t, 1), &c->count) || c->count < 0)
                return fail(error, "a repeat count after 'repeat'", word(t, 1));
            return noMore(t, 2, error);
        }
        if (verb == "end") {
            c->op = Op::End;
            return noMore(t, 1, error);
        }
        return fail(error,
                    "a command (ini, ini-append, ini-line-end, system-path, editor, fps, exact, load, start, "
                    "enable, disable, stop, unload, message, run, press, set, expect, show, timeline, repeat, end)",
                    t[0].text);
    }

    bool parseIni(const std::vector<Token>& t, const std::vector<std::string>& lines, std::size_t* n, Command* c,
                  ParseError* error) {
        const std::string arg = word(t, 1);
        if (t.size() < 2) return fail(error, "a file name, 'none' or '<<END' after 'ini'");
        if (!t[1].quoted && arg == "none") {
            c->op = Op::IniNone;
            return noMore(t, 2, error);
        }
        c->op = Op::Ini;
        if (t[1].quoted) {
            c->text = arg;
            return noMore(t, 2, error);
        }
        if (arg.compare(0, 2, "<<") == 0) {
            const std::string tag = arg.substr(2);
            if (tag.empty()) return fail(error, "a closing word right after '<<', such as <<END", arg);
            if (!noMore(t, 2, error)) return false;
            const int start = line_;
            for (std::size_t i = *n + 1;; ++i) {
                if (i >= lines.size()) {
                    line_ = start;
                    return fail(error, "a line '" + tag + "' that ends the setup file begun here");
                }
                std::string line = lines[i];
                if (line == tag) {
                    *n = i;
                    return true;
                }
                c->text += line + lineEnd_;
            }
        }
        std::string path = arg;
        const bool absolute = !path.empty() && (path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':'));
        if (!absolute && !baseDir_.empty()) path = baseDir_ + "/" + path;
        std::ifstream in(path, std::ios::binary);
        if (!in) return fail(error, "a setup file that can be read", arg);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        c->text = bytes.str();
        return noMore(t, 2, error);
    }

    bool parseMessage(const std::vector<Token>& t, Command* c, ParseError* error) {
        c->op = Op::Message;
        std::size_t i = 1;
        const std::string what = word(t, i++);
        if (what == "plane-loaded") {
            c->count = 102;
            c->value = 0;
            long long index = 0;
            if (i < t.size() && parseInteger(t[i].text, &index)) {
                c->value = index;
                ++i;
            }
        } else if (parseInteger(what, &c->count)) {
            if (word(t, i) == "param") {
                if (!parseInteger(word(t, i + 1), &c->value)) return fail(error, "an integer after 'param'", word(t, i + 1));
                i += 2;
            }
        } else {
            return fail(error, "'plane-loaded' or a message number after 'message'", what);
        }
        c->from = 0;
        if (word(t, i) == "from") {
            if (!parseInteger(word(t, i + 1), &c->from)) return fail(error, "a plug-in id after 'from'", word(t, i + 1));
            i += 2;
        }
        return noMore(t, i, error);
    }

    bool parseExpect(const std::vector<Token>& t, Command* c, ParseError* error) {
        const std::string what = word(t, 1);
        if (what == "log" || what == "no-log") {
            c->op = what == "log" ? Op::ExpectLog : Op::ExpectNoLog;
            if (t.size() < 3 || !t[2].quoted) return fail(error, "a quoted log line after 'expect " + what + "'", word(t, 2));
            c->text = t[2].text;
            return noMore(t, 3, error);
        }
        if (what == "fault") {
            c->op = Op::ExpectFault;
            if (t.size() < 3 || !t[2].quoted) return fail(error, "a quoted part of a fault line after 'expect fault'", word(t, 2));
            c->text = t[2].text;
            return noMore(t, 3, error);
        }
        if (what == "hotkeys" || what == "editor") {
            c->op = what == "hotkeys" ? Op::ExpectHotkeys : Op::ExpectEditor;
            if (t.size() < 3) return fail(error, "'none' or a list after 'expect " + what + "'");
            for (std::size_t i = 2; i < t.size(); ++i) {
                const std::string& item = t[i].text;
                if (item == "none" && t.size() == 3) break;
                if (c->op == Op::ExpectHotkeys) {
                    const std::size_t eq = item.find('=');
                    unsigned char key = 0;
                    int flags = 0;
                    std::string why;
                    if (eq == std::string::npos)
                        return fail(error, "hotkeys written COMBINATION=DESCRIPTION, such as SHIFT+F5=00", item);
                    if (!parseKeyCombination(item.substr(0, eq), &key, &flags, &why)) return fail(error, why);
                    c->list.push_back(describeKeyCombination(key, flags) + "=" + item.substr(eq + 1));
                } else if (item == "doors") {
                    for (int d = 0; d < doorCount(); ++d) c->list.push_back(doorDataRef(d));
                } else {
                    c->list.push_back(dataRefName(item));
                }
            }
            return true;
        }
        if (what.empty()) return fail(error, "a dataref, log, no-log, fault, hotkeys or editor after 'expect'");
        c->name = dataRefName(what);
        const std::string relation = word(t, 2);
        if (relation == "orphaned") {
            c->op = Op::ExpectOrphaned;
            return noMore(t, 3, error);
        }
        if (relation == "=") {
            c->op = Op::ExpectValue;
            if (!parseInteger(word(t, 3), &c->value)) return fail(error, "an integer after '='", word(t, 3));
            return noMore(t, 4, error);
        }
        if (relation == "in") {
            c->op = Op::ExpectRange;
            const std::string range = word(t, 3);
            const std::size_t dots = range.find("..");
            if (dots == std::string::npos || !parseInteger(range.substr(0, dots), &c->value) ||
                !parseInteger(range.substr(dots + 2), &c->value2) || c->value > c->value2)
                return fail(error, "a range such as 10..20 after 'in'", range);
            return noMore(t, 4, error);
        }
        return fail(error, "'= VALUE', 'in LOW..HIGH' or 'orphaned' after the dataref name", relation);
    }

    std::string baseDir_;
    std::string lineEnd_ = "\n";
    int line_ = 0;
    bool skip_ = false;
};

// ---------------------------------------------------------------- Running

class Runner {
public:
    Runner(const Options& options, std::FILE* out, const std::string& iniBytes, bool haveIni)
        : session_(options), out_(out), iniBytes_(iniBytes), iniPresent_(haveIni) {
        timeline_ = options.timeline;
        watchDoors_ = timeline_ || !options.tracePath.empty() || !options.plotPath.empty();
        recorder_.mode(0, describeMode(options.fps));
        Host& host = session_.host();
        host.setLogEcho([this](const std::string& piece) { onLog(piece); });
        host.setCycleHook(&Runner::onCycle, this);
    }

    ~Runner() {
        session_.host().setCycleHook(nullptr, nullptr);
        session_.host().setLogEcho(nullptr);
    }

    int run(const std::vector<Command>& commands) {
        std::string error;
        if (!recorder_.open(session_.options().tracePath, session_.options().plotPath, &error)) return fatal(error);
        if (iniPresent_ && !session_.writeSetupFile(iniBytes_, &error)) return fatal(error);
        if (!session_.load(&error)) return fatal(error);
        for (int i = 0; i < doorCount(); ++i) doors_[i] = 0;
        sample();

        std::vector<long long> remaining(commands.size(), 0);
        for (std::size_t pc = 0; pc < commands.size(); ++pc) {
            const Command& c = commands[pc];
            if (c.op == Op::Repeat) {
                remaining[pc] = c.count;
                if (quiet_ == 0) say(c.source);
                if (remaining[pc] == 0) {
                    pc = c.jump;
                } else {
                    ++quiet_;
                }
                continue;
            }
            if (c.op == Op::End) {
                if (--remaining[c.jump] > 0) {
                    pc = c.jump;
                } else {
                    --quiet_;
                    if (quiet_ == 0) say("end of repeat " + digitsOf(commands[c.jump].count));
                }
                continue;
            }
            if (!execute(c)) {
                // The trace and the chart still cover the run up to the error.
                sample();
                finishCharts();
                return 2;
            }
            afterCommand();
        }
        flushLog();
        sample();
        finishCharts();
        const Options& options = session_.options();
        (void)options;
        long unexpected = 0;
        for (const Fault& fault : faults_)
            if (!fault.expected) ++unexpected;
        say("result: " + digitsOf(passed_) + " expectation" + (passed_ == 1 ? "" : "s") + " met, " +
            digitsOf(failed_) + " failed, " + digitsOf(unexpected) + " unexpected fault" + (unexpected == 1 ? "" : "s"));
        return (failed_ == 0 && unexpected == 0) ? 0 : 1;
    }

    void setScenarioName(const std::string& name) { name_ = name; }

private:
    struct Fault {
        std::string text;
        bool expected = false;
    };

    Host& host() { return session_.host(); }

    void emit(const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), out_);
        std::fputc('\n', out_);
    }

    void say(const std::string& text) { emit("[" + formatSeconds(host().now()) + "] " + text); }

    // Echo of a command: not for the commands inside a repeat.
    void echo(const std::string& text) {
        if (quiet_ == 0) say(text);
    }

    int fatal(const std::string& message) {
        say("error: " + message);
        std::fprintf(stderr, "orvane-sim: %s\n", message.c_str());
        return 2;
    }

    void pass(const Command& c, const std::string& detail) {
        ++passed_;
        if (quiet_ == 0) say("ok: " + c.source + (detail.empty() ? "" : " (" + detail + ")"));
    }

    void failure(const Command& c, const std::string& got) {
        ++failed_;
        say("FAIL line " + digitsOf(c.line) + ": " + c.source + ": " + got);
    }

    void onLog(const std::string& piece) {
        pendingLog_ += piece;
        std::size_t nl;
        while ((nl = pendingLog_.find('\n')) != std::string::npos) {
            const std::string line = pendingLog_.substr(0, nl);
            pendingLog_.erase(0, nl + 1);
            logLines_.push_back(line);
            say("log: " + line);
        }
    }

    void flushLog() {
        if (pendingLog_.empty()) return;
        logLines_.push_back(pendingLog_);
        say("log (no line feed at the end): " + pendingLog_);
        pendingLog_.clear();
    }

    static void onCycle(void* context) { static_cast<Runner*>(context)->observe(); }

    // What changed since the last look: faults, DataRefEditor's messages, doors.
    void observe() {
        const std::vector<std::string>& faults = host().faults();
        while (faultsSeen_ < faults.size()) addFault(faults[faultsSeen_++]);
        const auto& editor = host().editorMessages();
        while (editorSeen_ < editor.size()) {
            const auto& m = editor[editorSeen_++];
            say("DataRefEditor received " +
                (m.hasName ? "dataref " + m.name : "message " + digitsOf(m.message)));
        }
        if (watchDoors_) sample();
    }

    void addFault(const std::string& text) {
        faults_.push_back(Fault{text, false});
        say("fault: " + text);
    }

    void resolveDoors() {
        for (int i = 0; i < doorCount(); ++i) handles_[i] = host().findDataRef(doorDataRef(i));
    }

    int readDoor(int i) { return handles_[i] ? host().getDatai(handles_[i]) : 0; }

    long long nowMicros() { return std::llround(host().now() * 1e6); }

    void sample() {
        if (!watchDoors_) return;
        for (int i = 0; i < doorCount(); ++i) {
            const int value = readDoor(i);
            if (value != doors_[i]) {
                if (timeline_) doorEvent(i, doors_[i], value);
                doors_[i] = value;
                recorder_.doorValue(nowMicros(), i, value);
            }
        }
    }

    void doorEvent(int door, int before, int after) {
        const int delta = after - before;
        const std::string name = std::string("door ") + doorShortName(door) + ": ";
        if (delta != 1 && delta != -1) {
            direction_[door] = 0;
            say(name + "set to " + digitsOf(after));
            return;
        }
        if (delta != direction_[door]) {
            direction_[door] = delta;
            say(name + (delta > 0 ? "opening from " : "closing from ") + digitsOf(before));
        }
        if (delta > 0 && after >= 99) {
            direction_[door] = 0;
            say(name + "open at " + digitsOf(after));
        } else if (delta < 0 && after <= 0) {
            direction_[door] = 0;
            say(name + "closed at " + digitsOf(after));
        }
    }

    void afterCommand() {
        observe();
        if (host().pluginState() != orvane_host::PluginState::Detached) resolveDoors();
    }

    void finishCharts() {
        std::string error;
        if (!recorder_.finish(nowMicros(), &error)) std::fprintf(stderr, "orvane-sim: %s\n", error.c_str());
    }

    bool writeIni() {
        std::string error;
        if (!session_.writeSetupFile(iniBytes_, &error)) {
            fatal(error);
            return false;
        }
        return true;
    }

    bool execute(const Command& c) {
        Host& h = host();
        std::string error;
        switch (c.op) {
        case Op::Ini:
            iniBytes_ = c.text;
            iniPresent_ = true;
            echo("setup file: " + digitsOf(static_cast<long long>(iniBytes_.size())) + " bytes");
            return writeIni();
        case Op::IniAppend:
            for (long long i = 0; i < c.count; ++i) iniBytes_ += c.text;
            iniPresent_ = true;
            echo("setup file: " + digitsOf(static_cast<long long>(iniBytes_.size())) + " bytes");
            return writeIni();
        case Op::IniNone:
            iniBytes_.clear();
            iniPresent_ = false;
            session_.removeSetupFile();
            echo("setup file: none");
            return true;
        case Op::SystemPath:
            session_.useLongSystemPath(c.flag);
            echo(c.source);
            return true;
        case Op::Editor:
            h.setDataRefEditorPresent(c.flag);
            echo(c.flag ? "DataRefEditor present" : "DataRefEditor absent");
            return true;
        case Op::Fps:
            h.setFrameRate(c.number);
            echo(describeMode(c.number));
            recorder_.mode(nowMicros(), describeMode(c.number));
            return true;
        case Op::Load:
            echo("load");
            if (!session_.load(&error)) {
                fatal(error);
                return false;
            }
            return true;
        case Op::Start: {
            echo("start");
            const int result = h.start();
            echo("XPluginStart returned " + digitsOf(result) + ": name " + quote(h.pluginName()) + ", signature " +
                 quote(h.pluginSignature()));
            return true;
        }
        case Op::Enable:
            echo("enable");
            echo("XPluginEnable returned " + digitsOf(h.enable()));
            return true;
        case Op::Disable:
            echo("disable");
            h.disable();
            return true;
        case Op::Stop:
            echo("stop");
            h.stop();
            observe();
            for (const std::string& line : h.hygieneFaults()) addFault(line);
            return true;
        case Op::Unload:
            echo("unload");
            observe();
            session_.unload();
            return true;
        case Op::Message: {
            if (c.count == 102)
                recorder_.event(nowMicros(), EventKind::Message,
                                c.value == 0 ? "plane loaded" : "plane " + digitsOf(c.value) + " loaded");
            const bool delivered = h.sendMessage(static_cast<int>(c.from), static_cast<int>(c.count),
                                                 reinterpret_cast<void*>(static_cast<std::intptr_t>(c.value)));
            echo("message " + digitsOf(c.count) + (c.count == 102 ? " (plane loaded)" : "") + " param " +
                 digitsOf(c.value) + " from " + digitsOf(c.from) + (delivered ? ": delivered" : ": not delivered"));
            return true;
        }
        case Op::RunSeconds:
            echo("run " + formatDecimal(c.number, 6) + " s");
            h.runFor(c.number);
            return true;
        case Op::RunFrames:
            echo("run " + digitsOf(c.count) + " frames");
            h.runFrames(static_cast<int>(c.count));
            return true;
        case Op::Press: {
            recorder_.event(nowMicros(), EventKind::Key, c.text);
            const int fired = session_.press(c.text, &error);
            echo("press " + c.text + ": " +
                 (fired == 0 ? std::string("no hotkey") : digitsOf(fired) + (fired == 1 ? " hotkey" : " hotkeys")) +
                 " fired");
            return true;
        }
        case Op::Set: {
            const orvane_host::DataRefRead read = h.readInt(c.name);
            bool plugin = false;
            for (const auto& ref : h.dataRefs())
                if (ref.name == c.name && ref.owner == orvane_host::DataRefOwner::Plugin) plugin = true;
            if (read.exists && plugin) {
                const orvane_host::WriteResult result = h.writeInt(c.name, static_cast<int>(c.value));
                echo("set " + displayName(c.name) + " " + digitsOf(c.value) +
                     (result.ok ? std::string(": written") : ": refused, " + result.message));
            } else {
                std::string arming;
                if (armingChange(c.name, read.exists ? read.value : 0, c.value, &arming))
                    recorder_.event(nowMicros(), EventKind::Arming, arming);
                h.defineInt(c.name, static_cast<int>(c.value));
                echo("set " + displayName(c.name) + " " + digitsOf(c.value));
            }
            return true;
        }
        case Op::ExpectValue:
        case Op::ExpectRange:
        case Op::ExpectOrphaned: {
            const orvane_host::DataRefRead read = h.readInt(c.name);
            if (!read.exists) {
                failure(c, "no dataref named " + c.name);
            } else if (c.op == Op::ExpectOrphaned) {
                if (read.orphaned) pass(c, "reads 0");
                else failure(c, "it is live, value " + digitsOf(read.value));
            } else if (!read.orphaned && !read.readable) {
                failure(c, read.message);
            } else {
                // An orphaned dataref reads 0, as it does in the simulator.
                const long long value = read.orphaned ? 0 : read.value;
                const bool ok = c.op == Op::ExpectValue ? value == c.value : (value >= c.value && value <= c.value2);
                const std::string got = digitsOf(value) + (read.orphaned ? ", orphaned" : "");
                if (ok) pass(c, c.op == Op::ExpectRange || read.orphaned ? got : "");
                else failure(c, "got " + got);
            }
            return true;
        }
        case Op::ExpectLog:
        case Op::ExpectNoLog: {
            bool found = false;
            for (const std::string& line : logLines_) found = found || line == c.text;
            if (found == (c.op == Op::ExpectLog)) pass(c, "");
            else failure(c, found ? "the log has that line" : "the log has no such line");
            return true;
        }
        case Op::ExpectFault: {
            for (Fault& fault : faults_) {
                if (!fault.expected && fault.text.find(c.text) != std::string::npos) {
                    fault.expected = true;
                    pass(c, "");
                    return true;
                }
            }
            failure(c, "no unexpected fault says that");
            return true;
        }
        case Op::ExpectHotkeys: {
            const std::vector<std::string> got = hotkeyList();
            if (got == c.list) pass(c, "");
            else failure(c, "registered: " + join(got));
            return true;
        }
        case Op::ExpectEditor: {
            const std::vector<std::string> got = editorList();
            if (got == c.list) pass(c, digitsOf(static_cast<long long>(got.size())) + " received");
            else failure(c, "received: " + join(got));
            return true;
        }
        case Op::Show:
            show(c.text);
            return true;
        case Op::Timeline:
            timeline_ = c.flag;
            if (timeline_ && !watchDoors_) {
                watchDoors_ = true;
                for (int i = 0; i < doorCount(); ++i) doors_[i] = readDoor(i);
            }
            echo(c.flag ? "timeline on" : "timeline off");
            return true;
        case Op::Repeat:
        case Op::End:
            return true;
        }
        return true;
    }

    std::vector<std::string> hotkeyList() {
        std::vector<std::string> out;
        for (const auto& hk : host().hotKeys()) out.push_back(describeKeyCombination(hk.key, hk.flags) + "=" + hk.description);
        return out;
    }

    std::vector<std::string> editorList() {
        std::vector<std::string> out;
        for (const auto& m : host().editorMessages()) out.push_back(m.hasName ? m.name : "message " + digitsOf(m.message));
        return out;
    }

    static std::string join(const std::vector<std::string>& items) {
        if (items.empty()) return "none";
        std::string out;
        for (const std::string& item : items) out += (out.empty() ? "" : " ") + item;
        return out;
    }

    void show(const std::string& what) {
        if (what == "doors") {
            std::string line = "doors:";
            for (int i = 0; i < doorCount(); ++i) {
                const orvane_host::DataRefRead read = host().readInt(doorDataRef(i));
                line += std::string(" ") + doorShortName(i) + " " +
                        (read.ok() ? digitsOf(read.value) : read.orphaned ? "0 (orphaned)" : "-");
            }
            say(line);
        } else if (what == "hotkeys") {
            say("hotkeys: " + join(hotkeyList()));
        } else if (what == "datarefs") {
            for (const auto& ref : host().dataRefs()) {
                const bool plugin = ref.owner == orvane_host::DataRefOwner::Plugin;
                std::string state = ref.state == orvane_host::DataRefState::Live       ? "live"
                                    : ref.state == orvane_host::DataRefState::Orphaned ? "orphaned"
                                                                                       : "unregistered";
                std::string line = "dataref " + ref.name + ": ";
                if (plugin) {
                    line += "plug-in's, type " + digitsOf(ref.accessors.type) + ", " +
                            (ref.accessors.writable ? "writable" : "read-only") + ", " + state;
                } else {
                    line += "simulator's, value " + digitsOf(ref.hostValue);
                }
                say(line);
            }
        } else if (what == "editor") {
            say("DataRefEditor has received: " + join(editorList()));
        } else {
            const auto loops = host().flightLoops();
            say("flight loops: " + digitsOf(static_cast<long long>(loops.size())));
            for (const auto& loop : loops)
                say("  flight loop #" + digitsOf(loop.number) + ": " +
                    (loop.active ? "due at " + formatSeconds(loop.nextDue) : std::string("idle")) + ", " +
                    digitsOf(loop.calls) + " calls");
        }
    }

    Session session_;
    std::FILE* out_;
    std::string name_;
    std::string iniBytes_;
    bool iniPresent_;
    bool timeline_ = false;
    bool watchDoors_ = false;
    int quiet_ = 0;
    long long passed_ = 0, failed_ = 0;
    std::string pendingLog_;
    std::vector<std::string> logLines_;
    std::vector<Fault> faults_;
    std::size_t faultsSeen_ = 0, editorSeen_ = 0;
    void* handles_[7] = {};
    int doors_[7] = {};
    int direction_[7] = {};
    Recorder recorder_;
};

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool readFile(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    *out = bytes.str();
    return true;
}

}  // namespace

int runScenarioFile(const std::string& path, const Options& options, std::FILE* out) {
    std::string content;
    if (!readFile(path, &content)) {
        std::fprintf(stderr, "orvane-sim: cannot read the scenario %s\n", path.c_str());
        return 2;
    }
    std::vector<Command> commands;
    ParseError error;
    Parser parser(directoryOf(path));
    if (!parser.parse(content, &commands, &error)) {
        std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), error.line, error.message.c_str());
        return 2;
    }
    std::string iniBytes;
    const bool haveIni = !options.iniPath.empty();
    if (haveIni && !readFile(options.iniPath, &iniBytes)) {
        std::fprintf(stderr, "orvane-sim: cannot read the setup file %s\n", options.iniPath.c_str());
        return 2;
    }
    Runner runner(options, out, iniBytes, haveIni);
    const int status = runner.run(commands);
    std::fflush(out);
    return status;
}

}  // namespace orvane_sim
