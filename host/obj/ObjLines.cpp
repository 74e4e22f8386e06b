#include "ObjLines.h"

#include <cstring>

namespace orvane_obj {

bool ObjLines::next(ObjLine* line) {
    if (at_ >= end_) return false;
    const char* begin = at_;
    const char* newline = static_cast<const char*>(std::memchr(begin, '\n', static_cast<std::size_t>(end_ - begin)));
    const char* stop = newline ? newline : end_;
    at_ = newline ? newline + 1 : end_;
    line->number = ++number_;
    line->count_ = 0;
    line->seen_ = 0;
    line->tooLong = static_cast<std::size_t>(stop - begin) > kMaxLineBytes;
    line->at_ = begin;
    line->stop_ = line->tooLong ? begin : stop;
    return true;
}

void ObjLine::split(int upTo) {
    const char* p = at_;
    while (seen_ < upTo && p < stop_) {
        const char c = *p;
        if (c == ' ' || c == '\t' || c == '\r') {
            ++p;
            continue;
        }
        if (c == '#') {
            p = stop_;
            break;
        }
        const char* word = p;
        while (p < stop_ && *p != ' ' && *p != '\t' && *p != '\r' && *p != '#') ++p;
        if (count_ < kMaxWords) words_[count_++] = std::string_view(word, static_cast<std::size_t>(p - word));
        ++seen_;
    }
    at_ = p;
}

}  // namespace orvane_obj
