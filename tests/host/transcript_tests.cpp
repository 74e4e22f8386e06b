// The transcript's folding of repeated lines: a plug-in's line or group of
// lines repeated at later times, said once with a count when another line
// comes; one repeat as it came; a host's line ends a run.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Transcript.h"

namespace {

// Each entry: "p TEXT" a plug-in's line, "h TEXT" a host's, "end" the
// run's end; the time is the entry's index.
std::string play(const std::vector<std::string>& entries, bool crash = false) {
    std::FILE* out = std::tmpfile();
    {
        orvane_sim::Transcript transcript(out);
        double time = 0.0;
        for (const std::string& entry : entries) {
            if (entry[0] == 'p') transcript.pluginLine(time, entry.substr(2));
            else transcript.line(time, entry.substr(2));
            time += 1.0;
        }
        if (crash) transcript.endRepeatsAtCrash();
        else transcript.endRepeats();
    }
    std::fflush(out);
    std::rewind(out);
    std::string text;
    for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
    std::fclose(out);
    return text;
}

TEST(Transcript, APluginsRepeatedLinesAreFoldedWithACountAndTheHostsAreNot) {
    struct Case {
        const char* what;
        std::vector<std::string> entries;
        std::string written;
    };
    const Case cases[] = {
        {"a line four times: the line, then the count at the last one's time",
         {"p a", "p a", "p a", "p a", "h next"}, "[0.000] a\n[3.000] a (repeated 3 times)\n[4.000] next\n"},
        {"one repeat is written as it came", {"p a", "p a", "h next"}, "[0.000] a\n[1.000] a\n[2.000] next\n"},
        {"a group of lines repeated", {"p a", "p b", "p a", "p b", "p a", "p b", "p c"},
         "[0.000] a\n[1.000] b\n[5.000] the 2 lines above repeated 2 times\n[6.000] c\n"},
        {"a repeat broken off: its lines as they came", {"p a", "p b", "p a", "p c"},
         "[0.000] a\n[1.000] b\n[2.000] a\n[3.000] c\n"},
        {"the host's lines are never folded", {"h a", "h a", "h a"}, "[0.000] a\n[1.000] a\n[2.000] a\n"},
        {"a host's line between ends the run", {"p a", "h x", "p a", "p a", "p a"},
         "[0.000] a\n[1.000] x\n[2.000] a\n[4.000] a (repeated 2 times)\n"},
        {"a group longer than the most folded is not",
         {"p 1", "p 2", "p 3", "p 4", "p 5", "p 6", "p 7", "p 8", "p 9", "p 1"},
         "[0.000] 1\n[1.000] 2\n[2.000] 3\n[3.000] 4\n[4.000] 5\n[5.000] 6\n[6.000] 7\n[7.000] 8\n[8.000] 9\n[9.000] 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(play(c.entries), c.written);
        // At a crash, the same without allocating.
        EXPECT_EQ(play(c.entries, true), c.written);
    }
}

}  // namespace
