// The lines of an OBJ8 file and the words on each: LF or CR LF whatever the
// header's letter says, fields apart by spaces or tabs, '#' starting a
// comment to the end of the line. The reader splits every line with this
// and nothing else; the benchmark measures it alone as the cost a reader
// cannot avoid.
#ifndef ORVANE_OBJ_OBJLINES_H
#define ORVANE_OBJ_OBJLINES_H

#include <cstddef>
#include <string_view>

namespace orvane_obj {

// Far beyond any real line (the longest are a few hundred characters).
constexpr std::size_t kMaxLineBytes = 64 * 1024;

struct ObjLine {
    // The most words of any record the reader takes (IDX10, ANIM_trans);
    // words past these are counted, not kept.
    static constexpr int kMaxWords = 16;
    std::string_view words[kMaxWords];
    int count = 0;         // words kept
    int total = 0;         // words on the line
    int number = 0;        // from 1
    bool tooLong = false;  // longer than kMaxLineBytes: no words are read from it
    std::string_view word(int i) const { return i < count ? words[i] : std::string_view(); }
};

class ObjLines {
public:
    explicit ObjLines(std::string_view bytes) : at_(bytes.data()), end_(bytes.data() + bytes.size()) {}
    // The next line, false after the last.
    bool next(ObjLine* line);

private:
    const char* at_;
    const char* end_;
    int number_ = 0;
};

}  // namespace orvane_obj

#endif  // ORVANE_OBJ_OBJLINES_H
