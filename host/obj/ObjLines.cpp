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
    line->count = 0;
    line->total = 0;
    line->tooLong = static_cast<std::size_t>(stop - begin) > kMaxLineBytes;
    if (line->tooLong) return true;
    const char* p = begin;
    while (p < stop) {
        const char c = *p;
        if (c == ' ' || c == '\t' || c == '\r') {
            ++p;
            continue;
        }
        if (c == '#') break;
        const char* word = p;
        while (p < stop && *p != ' ' && *p != '\t' && *p != '\r' && *p != '#') ++p;
        if (line->count < ObjLine::kMaxWords) line->words[line->count++] = std::string_view(word, static_cast<std::size_t>(p - word));
        ++line->total;
    }
    return true;
}

}  // namespace orvane_obj
