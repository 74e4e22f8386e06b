#include "AcfObjects.h"

#include <algorithm>
#include <map>

#include "Decimal.h"
#include "Format.h"

namespace orvane_obj {

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

bool number(std::string_view text, double* out) {
    char buffer[64];
    if (text.empty() || text.size() >= sizeof buffer) return false;
    text.copy(buffer, text.size());
    buffer[text.size()] = '\0';
    float value = 0.0f;
    const char* at = nullptr;
    int length = 0;
    if (Orvane_ReadDecimal(buffer, &value, &at, &length) != Orvane_DecimalNumber) return false;
    *out = value;
    return true;
}

}  // namespace

AcfObjects readAcfObjects(std::string_view bytes) {
    AcfObjects out;
    std::map<int, AttachedObject> found;
    std::size_t at = 0;
    int line = 0, header = 0;
    static const std::string_view kPrefix = "P _obja/";
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) end = bytes.size();
        const std::string_view text = trimmed(bytes.substr(at, end - at));
        at = end + 1;
        ++line;
        if (text.empty()) continue;
        if (header < 3) {
            const bool good = header == 0   ? (text == "I" || text == "A")
                              : header == 1 ? text.size() > 8 && text.substr(text.size() - 8) == " Version"
                                            : text == "ACF";
            if (!good) {
                out.error = header == 1 && text.find("Version") == std::string_view::npos
                                ? "is no text .acf file (X-Plane 10 or later): its second line is not 'NNNN Version'"
                                : "is no text .acf file (X-Plane 10 or later): it does not begin with the lines I (or "
                                  "A), NNNN Version and ACF";
                return out;
            }
            ++header;
            continue;
        }
        if (text.compare(0, kPrefix.size(), kPrefix) != 0) continue;
        // P _obja/N/NAME VALUE
        std::size_t slash = text.find('/', kPrefix.size());
        if (slash == std::string_view::npos) continue;
        int n = 0;
        const std::string_view digits = text.substr(kPrefix.size(), slash - kPrefix.size());
        if (digits.empty() || digits.size() > 6 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        for (char c : digits) n = n * 10 + (c - '0');
        const std::size_t space = text.find(' ', slash);
        if (space == std::string_view::npos) continue;
        const std::string_view name = text.substr(slash + 1, space - slash - 1);
        const std::string_view value = trimmed(text.substr(space + 1));
        if (found.find(n) == found.end()) {
            if (static_cast<int>(found.size()) >= kMaxAttachedObjects) {
                out.error = "attaches more than " + orvane_host::formatInteger(kMaxAttachedObjects) +
                            " objects, far more than any aircraft";
                return out;
            }
            found[n].index = n;
        }
        AttachedObject& o = found[n];
        double v = 0.0;
        if (name == "_v10_att_file_stl") {
            o.file = std::string(value);
            o.line = line;
        } else if (name == "_v10_att_x_acf_prt_ref" && number(value, &v)) {
            o.offsetFeet[0] = v;
        } else if (name == "_v10_att_y_acf_prt_ref" && number(value, &v)) {
            o.offsetFeet[1] = v;
        } else if (name == "_v10_att_z_acf_prt_ref" && number(value, &v)) {
            o.offsetFeet[2] = v;
        } else if (name == "_v10_att_psi_ref" && number(value, &v)) {
            o.psi = v;
        } else if (name == "_v10_att_the_ref" && number(value, &v)) {
            o.theta = v;
        } else if (name == "_v10_att_phi_ref" && number(value, &v)) {
            o.phi = v;
        } else if (name == "_v10_att_part" && number(value, &v)) {
            o.part = v >= 0.0 && v < 1e6 ? static_cast<int>(v) : -1;
        }
    }
    if (header < 3) {
        out.error = "is no text .acf file (X-Plane 10 or later): it ends before its header";
        return out;
    }
    for (auto& entry : found)
        if (!entry.second.file.empty()) out.objects.push_back(entry.second);
    out.ok = true;
    return out;
}

}  // namespace orvane_obj
