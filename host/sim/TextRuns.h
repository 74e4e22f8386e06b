// Text with some of its characters written otherwise, as the check shows
// bytes (\t, \xNN) and the web page quotes its JSON: the runs between them
// go in whole.
#ifndef ORVANE_SIM_TEXTRUNS_H
#define ORVANE_SIM_TEXTRUNS_H

#include <string>

namespace orvane_sim {

// Appends `text` to `out`, each character c for which replaced(c) holds as
// write(c, out) writes it. By pointer: a build for size calls the string's
// accessors, not inlines them.
template <typename Replaced, typename Write>
void appendReplacing(std::string& out, const std::string& text, Replaced replaced, Write write) {
    out.reserve(out.size() + text.size());
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* run = begin;
    for (const char* p = begin; p < end; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (!replaced(c)) continue;
        out.append(run, static_cast<std::size_t>(p - run));
        write(c, out);
        run = p + 1;
    }
    out.append(run, static_cast<std::size_t>(end - run));
}

}  // namespace orvane_sim

#endif  // ORVANE_SIM_TEXTRUNS_H
