// Every fix a problem's text names, from the checker and from the plug-in's
// log alike, applied as an author would apply it: the file that results
// must check clean, and the plug-in must read it to its end with nothing to
// say. A fix text that is itself no valid setting fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Check.h"
#include "SetupFile.h"
#include "SetupLog.h"

namespace {

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

Orvane_SetupBytes bytesOf(const std::string& file) { return Orvane_SetupBytes{file.data(), file.size()}; }

orvane_sim::CheckReport check(const std::string& file) { return orvane_sim::checkSetupBytes(bytesOf(file), 60.0, 1000); }

void collect(const char* text, void* refcon) { *static_cast<std::string*>(refcon) += text; }

std::string pluginLog(const std::string& file) {
    std::string text;
    const Orvane_Log log = {&collect, &text};
    Orvane_LoadSetupBytes(bytesOf(file), log);
    return text;
}

// The problems the checker and the log give for a line of the file (from 1).
std::vector<std::string> checkerProblems(const std::string& file, int line) {
    std::vector<std::string> out;
    for (const orvane_sim::CheckFinding& f : check(file).findings)
        if (f.warning && f.line == line) out.push_back(f.text);
    return out;
}

std::vector<std::string> logProblems(const std::string& file, int line) {
    std::vector<std::string> out;
    const std::string mark = "Orvane - Orvane.ini line " + std::to_string(line) + ": ";
    const std::string named = " on line " + std::to_string(line) + " ";
    for (const std::string& l : splitLines(pluginLog(file))) {
        if (l.compare(0, mark.size(), mark) == 0) out.push_back(l.substr(mark.size()));
        else if (l.find(named) != std::string::npos) out.push_back(l);
    }
    return out;
}

// The setting's value on a line "FIELD = VALUE".
std::string valueOf(const std::string& line) {
    const std::size_t equals = line.rfind('=');
    std::string value = line.substr(equals + 1);
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    return value;
}
std::string withValue(const std::string& line, const std::string& value) {
    return line.substr(0, line.rfind('=') + 1) + " " + value;
}

bool startsWith(const std::string& text, const std::string& head) { return text.compare(0, head.size(), head) == 0; }

// The word after the last `marker` in `text`, up to a blank, a comma or a
// '?'; empty when there is no such marker.
std::string wordAfter(const std::string& text, const std::string& marker) {
    const std::size_t at = text.rfind(marker);
    if (at == std::string::npos) return "";
    const std::size_t begin = at + marker.size();
    return text.substr(begin, text.find_first_of(" ,?", begin) - begin);
}

// Applies what a problem's text says to write, to the file's line `n`: the
// edit an author makes from the words alone. False for a text that names
// no edit this knows.
bool applyFix(const std::string& text, std::vector<std::string>& lines, int n) {
    std::string& line = lines[static_cast<std::size_t>(n - 1)];
    const std::string key = wordAfter(text, "; write ");
    if (!key.empty() && text.find(key + " here and ") != std::string::npos) {
        // "write R here and CONTROL in RAMPDOORHOTKEYMODIFIERS", or "write R
        // here and the modifiers in FIELD, named SHIFT, ALT or CONTROL".
        const std::string field = wordAfter(text, " in ");
        const std::string modifiers = text.find(" here and the modifiers in ") != std::string::npos
                                          ? wordAfter(text, ", named ")
                                          : wordAfter(text, " here and ");
        line = withValue(line, key);
        lines.insert(lines.begin() + n, field + " = " + modifiers);
        return true;
    }
    const std::string meant = wordAfter(text, "; did you mean ");
    if (!meant.empty() && startsWith(text, "'")) {
        const std::string written = text.substr(1, text.find('\'', 1) - 1);
        const std::size_t at = line.find(written);
        if (at != std::string::npos) {
            line.replace(at, written.size(), meant);
            return true;
        }
        // Names run together where the line has them apart: the value as a whole.
        std::string value = valueOf(line);
        value.erase(std::remove(value.begin(), value.end(), ' '), value.end());
        if (value != written) return false;
        line = withValue(line, meant);
        return true;
    }
    if (!meant.empty() && text.find(" is not one of the ") != std::string::npos) {
        line = meant + " =" + line.substr(line.rfind('=') + 1);
        return true;
    }
    if (text.find("put a comment on a line of its own") != std::string::npos) {
        const std::size_t semicolon = line.find(';');
        const std::string comment = line.substr(semicolon), setting = line.substr(0, semicolon);
        line = setting;
        lines.insert(lines.begin() + (n - 1), comment);
        return true;
    }
    if (text.find("put [CONFIG] alone on a line above the settings") != std::string::npos) {
        lines.insert(lines.begin() + (n - 1), "[CONFIG]");
        return true;
    }
    if (startsWith(text, "[") && text.find("] is not a valid section (only [CONFIG] is)") != std::string::npos) {
        // The section line above the setting.
        for (int above = n - 1; above >= 1; --above)
            if (lines[static_cast<std::size_t>(above - 1)].find(']') != std::string::npos) {
                lines[static_cast<std::size_t>(above - 1)] = "[CONFIG]";
                return true;
            }
        return false;
    }
    if (text.find("remove the tab") != std::string::npos) {
        // From the section line above, when it is the section's name that holds it.
        int at = n;
        if (startsWith(text, "the section name"))
            while (at > 1 && lines[static_cast<std::size_t>(at - 1)].find(']') == std::string::npos) --at;
        std::string& tabbed = lines[static_cast<std::size_t>(at - 1)];
        tabbed.erase(std::remove(tabbed.begin(), tabbed.end(), '\t'), tabbed.end());
        return true;
    }
    if (text.find(", which is ignored; write the seconds alone") != std::string::npos) {
        line = withValue(line, wordAfter(text, "has text after the number "));
        return true;
    }
    // "such as 0.02", "write 0.5", "for a full travel of 2 s write 0.0202".
    const std::string seconds =
        !wordAfter(text, ", such as ").empty() ? wordAfter(text, ", such as ") : wordAfter(text, " write ");
    if (!seconds.empty() && seconds.find_first_not_of("0123456789.") == std::string::npos) {
        line = withValue(line, seconds);
        return true;
    }
    if (text.find("keep each setting on a line of at most") != std::string::npos) {
        line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
        return true;
    }
    return false;
}

struct Case {
    const char* what;
    std::string file;
    int line;  // of the problem, from 1
};

// Every problem a line of the file can have whose text says what to write
// instead; each file has that problem alone, on line `line`.
const std::vector<Case>& cases() {
    static const std::vector<Case> kCases = {
        {"a key and its modifiers in the hotkey field, CTRL for CONTROL",
         "[CONFIG]\nRAMPDOORTRANSITTIME = 0.05\nRAMPDOORHOTKEY = CTRL+R\n", 3},
        {"a key and several modifiers, one misspelt, one twice",
         "[CONFIG]\nDOOR1TRANSITTIME = 0.05\nDOOR1HOTKEY = SHIFT+CMD+SHFT+F1\n", 3},
        {"a key and two modifier names run together",
         "[CONFIG]\nDOOR2TRANSITTIME = 0.05\nDOOR2HOTKEY = SHIFTCONTROL+F2\n", 3},
        {"a key and a modifier of no name near one",
         "[CONFIG]\nDOOR3TRANSITTIME = 0.05\nDOOR3HOTKEY = HYPER+F3\n", 3},
        {"a key name's alias", "[CONFIG]\nDOOR1TRANSITTIME = 0.05\nDOOR1HOTKEY = ESC\n", 3},
        {"a misspelt key name", "[CONFIG]\nDOOR1TRANSITTIME = 0.05\nDOOR1HOTKEY = NUMPAD10\n", 3},
        {"a modifier name's alias",
         "[CONFIG]\nDOOR1TRANSITTIME = 0.05\nDOOR1HOTKEY = Q\nDOOR1HOTKEYMODIFIERS = OPTION\n", 4},
        {"modifier names run together",
         "[CONFIG]\nDOOR1TRANSITTIME = 0.05\nDOOR1HOTKEY = Q\nDOOR1HOTKEYMODIFIERS = SHIFT CONTROL\n", 4},
        {"a misspelt field name", "[CONFIG]\nBOMBDOORTRANISTTIME = 0.02\n", 2},
        {"a comment after a setting", "[CONFIG]\nDOOR1TRANSITTIME = 0.05 ; the main door\n", 2},
        {"a comment after the section line", "[CONFIG] ; doors\nDOOR1TRANSITTIME = 0.05\n", 1},
        {"a setting outside [CONFIG]", "DOOR1TRANSITTIME = 0.05\n", 1},
        {"settings under another section", "[DOORS]\nDOOR1TRANSITTIME = 0.05\n", 2},
        {"a tab in the field name", "[CONFIG]\nDOOR1TRANSITTIME\t= 0.05\n", 2},
        {"a tab in the section name", "[CONFIG\t]\nDOOR1TRANSITTIME = 0.05\n", 2},
        {"a decimal comma", "[CONFIG]\nDOOR1TRANSITTIME = 0,05\n", 2},
        {"a unit after the number", "[CONFIG]\nDOOR1TRANSITTIME = 0.05s\n", 2},
        {"a transit time of 0", "[CONFIG]\nDOOR1TRANSITTIME = 0\n", 2},
        {"a negative transit time", "[CONFIG]\nDOOR1TRANSITTIME = -2\n", 2},
        {"a whole travel where a step belongs", "[CONFIG]\nDOOR1TRANSITTIME = 2\n", 2},
        {"a line longer than 255 characters",
         "[CONFIG]\nDOOR1TRANSITTIME = " + std::string(250, ' ') + "0.05\n", 2},
    };
    return kCases;
}

// The problems that name no fix: what they say is the whole of it.
bool namesNoFix(const std::string& text) {
    return startsWith(text, "text ignored") || startsWith(text, "text (from character ") ||
           (text.find(" is an invalid section name") != std::string::npos && text.find(' ') == text.find(" is an ")) ||
           startsWith(text, "no number after '='") || startsWith(text, "no key name after '='");
}

// Each problem of the case's line, fixed alone as its text says: the file
// then reads clean, as `clean` judges it.
template <typename Clean>
void fixEach(const Case& c, const std::vector<std::string>& problems, Clean clean) {
    int fixes = 0;
    for (const std::string& problem : problems) {
        SCOPED_TRACE(problem);
        std::vector<std::string> lines = splitLines(c.file);
        if (!applyFix(problem, lines, c.line)) {
            EXPECT_TRUE(namesNoFix(problem)) << "a fix this test cannot apply";
            continue;
        }
        ++fixes;
        clean(joinLines(lines));
    }
    EXPECT_GT(fixes, 0) << "no problem of the line names a fix";
}

TEST(FixTexts, EveryFixTheCheckerNamesChecksCleanOnceApplied) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> problems = checkerProblems(c.file, c.line);
        ASSERT_FALSE(problems.empty()) << "the checker finds nothing on line " << c.line << ":\n" << check(c.file).text;
        fixEach(c, problems, [](const std::string& fixed) {
            const orvane_sim::CheckReport again = check(fixed);
            EXPECT_EQ(again.status, 0) << fixed << again.text;
        });
    }
}

TEST(FixTexts, EveryFixThePluginsLogNamesIsReadCleanOnceApplied) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> problems = logProblems(c.file, c.line);
        // A wrong section's log line names no line: the checker's names it, and the fix.
        if (problems.empty()) {
            EXPECT_NE(pluginLog(c.file).find("is an invalid section name"), std::string::npos) << pluginLog(c.file);
            continue;
        }
        fixEach(c, problems, [](const std::string& fixed) {
            EXPECT_EQ(pluginLog(fixed).find("Orvane.ini line"), std::string::npos) << fixed << pluginLog(fixed);
            EXPECT_NE(pluginLog(fixed).find("Orvane - parsing successful"), std::string::npos) << fixed << pluginLog(fixed);
            EXPECT_EQ(check(fixed).status, 0) << fixed << check(fixed).text;
        });
    }
}

}  // namespace
