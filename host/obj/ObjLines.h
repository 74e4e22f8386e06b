// The lines of an OBJ8 file and the words on each: LF or CR LF whatever the
// header's letter says, fields apart by spaces or tabs, '#' starting a
// comment to the end of the line. A line's words are split as they are
// asked for, so that a reader that needs the first four of a VT line's nine
// splits only those; the benchmark splits every word of every line, the
// cost no reader can go below.
#ifndef ORVANE_OBJ_OBJLINES_H
#define ORVANE_OBJ_OBJLINES_H

#include <cstddef>
#include <string_view>

namespace orvane_obj {

// Far beyond any real line (the longest are a few hundred characters).
constexpr std::size_t kMaxLineBytes = 64 * 1024;

class ObjLine {
public:
    // The most words of any record the reader takes (IDX10, ANIM_trans);
    // words past these are counted, not kept.
    static constexpr int kMaxWords = 16;
    int number = 0;        // from 1
    bool tooLong = false;  // longer than kMaxLineBytes: it has no words

    // The i-th word (from 0), empty past the last.
    std::string_view word(int i) {
        if (seen_ <= i && at_ < stop_) split(i + 1);
        return i < count_ ? words_[i] : std::string_view();
    }
    // How many words the line has.
    int total() {
        split(1 << 30);
        return seen_;
    }

private:
    friend class ObjLines;
    void split(int upTo);

    std::string_view words_[kMaxWords];
    int count_ = 0;  // kept
    int seen_ = 0;   // split so far
    const char* at_ = nullptr;
    const char* stop_ = nullptr;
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
