#include "ReferenceObj.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace orvane_fuzz {

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<std::string> wordsOf(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    for (char c : line) {
        if (c == '#') break;
        if (c == ' ' || c == '\t' || c == '\r') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

enum class Kind { Number, Word, Bad };

// A decimal: a sign, digits with a point somewhere, an exponent with digits.
bool decimal(const std::string& w) {
    std::size_t i = 0, digits = 0;
    if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
    while (i < w.size() && w[i] >= '0' && w[i] <= '9') ++i, ++digits;
    if (i < w.size() && w[i] == '.') {
        ++i;
        while (i < w.size() && w[i] >= '0' && w[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < w.size() && (w[i] == 'e' || w[i] == 'E')) {
        ++i;
        if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
        std::size_t exponent = 0;
        while (i < w.size() && w[i] >= '0' && w[i] <= '9') ++i, ++exponent;
        if (exponent == 0) return false;
    }
    return i == w.size();
}

Kind classify(const std::string& w, double* value, bool* borderline) {
    if (w.size() >= 96) return Kind::Word;
    std::string unsigned_ = w;
    if (!unsigned_.empty() && (unsigned_[0] == '+' || unsigned_[0] == '-')) unsigned_.erase(0, 1);
    const std::string l = lower(unsigned_);
    if (l == "nan" || l == "inf" || l == "infinity" || l.compare(0, 4, "nan(") == 0 || (l.size() > 2 && l.compare(0, 2, "0x") == 0))
        return Kind::Bad;
    if (!decimal(w)) return Kind::Word;
    const double v = std::strtod(w.c_str(), nullptr);
    if (std::fabs(v) > static_cast<double>(FLT_MAX) * (1 - 1e-6) && std::fabs(v) < static_cast<double>(FLT_MAX) * (1 + 1e-6))
        *borderline = true;
    if (!(std::fabs(v) <= static_cast<double>(FLT_MAX))) return Kind::Bad;
    *value = static_cast<float>(v);
    return Kind::Number;
}

bool count(const std::string& w, long long* out) {
    if (w.empty() || w.size() > 12) return false;
    long long n = 0;
    for (char c : w) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    *out = n;
    return true;
}

struct Command {
    enum Kind { Rotate, Translate, Hide, Show } kind = Rotate;
    double axis[3] = {0, 0, 0};
    std::vector<std::vector<double>> keys;  // value, then the angle or the offset
    double low = 0, high = 0, loop = 0;
    std::string dataRef;
};

struct Pending {
    std::vector<int> chain;  // commands, the first outermost
    unsigned long long offset = 0, count = 0;
    bool drawDisabled = false;
};

double interpolate(const Command& c, int component, double v) {
    const std::size_t n = c.keys.size();
    if (n == 0) return 0;
    if (c.loop > 0) {
        v = v - c.loop * std::floor(v / c.loop);
        if (v < 0 || v >= c.loop) v = 0;
    }
    if (n == 1) return c.keys[0][1 + component];
    // The first pair that holds the value from below; else the pair at the
    // end the value lies beyond.
    std::size_t i = v < c.keys[0][0] ? 0 : n - 2;
    for (std::size_t k = 0; k + 1 < n; ++k)
        if (c.keys[k][0] <= v && v < c.keys[k + 1][0]) {
            i = k;
            break;
        }
    const double a = c.keys[i][0], b = c.keys[i + 1][0];
    if (a == b) return c.keys[i][1 + component];
    return c.keys[i][1 + component] + (v - a) / (b - a) * (c.keys[i + 1][1 + component] - c.keys[i][1 + component]);
}

// One command on a point, by Rodrigues' rotation or an offset; `largest`
// keeps the largest magnitude met on the way, for the comparison's rounding.
void move(const Command& c, double value, double p[3], double* largest) {
    if (c.kind == Command::Translate) {
        for (int k = 0; k < 3; ++k) {
            const double offset = interpolate(c, k, value);
            *largest = std::max(*largest, std::fabs(offset));
            p[k] += offset;
            *largest = std::max(*largest, std::fabs(p[k]));
        }
        return;
    }
    const double length = std::sqrt(c.axis[0] * c.axis[0] + c.axis[1] * c.axis[1] + c.axis[2] * c.axis[2]);
    if (!(length > 0) || !std::isfinite(length)) return;
    const double u[3] = {c.axis[0] / length, c.axis[1] / length, c.axis[2] / length};
    const double a = interpolate(c, 0, value) * kPi / 180, cs = std::cos(a), sn = std::sin(a);
    const double dot = u[0] * p[0] + u[1] * p[1] + u[2] * p[2];
    const double cross[3] = {u[1] * p[2] - u[2] * p[1], u[2] * p[0] - u[0] * p[2], u[0] * p[1] - u[1] * p[0]};
    for (int k = 0; k < 3; ++k) p[k] = p[k] * cs + cross[k] * sn + u[k] * dot * (1 - cs);
    for (int k = 0; k < 3; ++k) *largest = std::max(*largest, std::fabs(p[k]));
}

}  // namespace

RefObject ReadObjectAsDocumented(const std::string& bytes, const std::function<double(const std::string&)>& value) {
    RefObject out;
    std::vector<double> vertices;
    std::vector<unsigned long long> indices;
    std::vector<Command> commands;
    std::vector<Pending> pending;
    std::vector<int> chain;
    struct Block {
        std::size_t chainLength;
        int lastTable;
    };
    std::vector<Block> blocks;
    int table = -1, lastTopTable = -1;
    int lods = 0, header = 0, number = 0;
    bool drawDisabled = false;
    auto fail = [&](int line) {
        out = RefObject();
        out.errorLine = line;
        return out;
    };
    // The first `wanted` numbers of the arguments, then the word after them (the dataref).
    auto numbers = [&](const std::vector<std::string>& w, int wanted, std::vector<double>* v, std::string* after) {
        v->assign(static_cast<std::size_t>(wanted), 0.0);
        std::size_t i = 1;
        int got = 0;
        for (; i < w.size() && got < wanted; ++i) {
            double x = 0;
            const Kind k = classify(w[i], &x, &out.borderline);
            if (k == Kind::Bad) return false;
            if (k == Kind::Word) break;
            (*v)[static_cast<std::size_t>(got++)] = x;
        }
        if (after) *after = i < w.size() && i < 16 ? w[i] : std::string();
        if (after && (*after == "none" || *after == "no_ref")) after->clear();
        return true;
    };
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        const std::string line = bytes.substr(at, end - at);
        at = end + 1;
        ++number;
        if (line.size() > 65536) return fail(number);
        const std::vector<std::string> w = wordsOf(line);
        if (w.empty()) continue;
        if (header < 3) {
            const char* const expected[3][2] = {{"I", "A"}, {"800", "800"}, {"OBJ", "OBJ"}};
            if (w[0] != expected[header][0] && w[0] != expected[header][1]) return fail(number);
            ++header;
            continue;
        }
        const std::string& k = w[0];
        const bool keyLine = k == "ANIM_rotate_key" || k == "ANIM_trans_key" || k == "ANIM_rotate_end" ||
                             k == "ANIM_trans_end" || k == "ANIM_keyframe_loop";
        auto closeTable = [&]() {
            if (table < 0) return;
            if (!blocks.empty()) blocks.back().lastTable = table;
            if (blocks.empty()) lastTopTable = table;
            table = -1;
        };
        if (table >= 0 && !keyLine) closeTable();
        std::vector<double> v;
        std::string dataRef;
        if (k == "POINT_COUNTS") {
            long long c = 0;
            long long counts[4] = {0, 0, 0, 0};
            for (int i = 0; i < 4; ++i) {
                if (!count(static_cast<std::size_t>(i + 1) < w.size() ? w[static_cast<std::size_t>(i + 1)] : "", &c))
                    return fail(number);
                counts[i] = c;
            }
            if (counts[0] > 4000000 || counts[3] > 16000000) return fail(number);
        } else if (k == "VT") {
            if (!numbers(w, 3, &v, nullptr)) return fail(number);
            vertices.insert(vertices.end(), v.begin(), v.end());
        } else if (k == "IDX" || k == "IDX10") {
            const std::size_t take = std::min<std::size_t>(w.size() - 1, k == "IDX10" ? 10 : 1);
            for (std::size_t i = 1; i <= take; ++i) {
                long long n = 0;
                indices.push_back(count(w[i], &n) && n <= 0xFFFFFFFELL ? static_cast<unsigned long long>(n) : ~0ULL);
            }
        } else if (k == "TRIS") {
            long long offset = 0, n = 0;
            if (w.size() < 3 || !count(w[1], &offset) || !count(w[2], &n)) continue;
            if (lods < 2)
                pending.push_back(Pending{chain, static_cast<unsigned long long>(offset), static_cast<unsigned long long>(n),
                                          drawDisabled});
        } else if (k == "ATTR_LOD") {
            ++lods;
        } else if (k == "ATTR_draw_disable" || k == "ATTR_draw_enable") {
            drawDisabled = k == "ATTR_draw_disable";
        } else if (k == "ANIM_begin") {
            if (blocks.size() >= 64) return fail(number);
            blocks.push_back(Block{chain.size(), -1});
        } else if (k == "ANIM_end") {
            if (!blocks.empty()) {
                chain.resize(blocks.back().chainLength);
                blocks.pop_back();
            }
        } else if (k == "ANIM_rotate" || k == "ANIM_trans") {
            const bool rotate = k == "ANIM_rotate";
            if (!numbers(w, rotate ? 7 : 8, &v, &dataRef)) return fail(number);
            Command c;
            c.kind = rotate ? Command::Rotate : Command::Translate;
            c.dataRef = dataRef;
            if (rotate) {
                for (int i = 0; i < 3; ++i) c.axis[i] = v[static_cast<std::size_t>(i)];
                c.keys = {{v[5], v[3], 0, 0}, {v[6], v[4], 0, 0}};
            } else {
                c.keys = {{v[6], v[0], v[1], v[2]}, {v[7], v[3], v[4], v[5]}};
            }
            commands.push_back(c);
            chain.push_back(static_cast<int>(commands.size() - 1));
        } else if (k == "ANIM_hide" || k == "ANIM_show") {
            if (!numbers(w, 2, &v, &dataRef)) return fail(number);
            Command c;
            c.kind = k == "ANIM_hide" ? Command::Hide : Command::Show;
            c.low = v[0];
            c.high = v[1];
            c.dataRef = dataRef;
            commands.push_back(c);
            chain.push_back(static_cast<int>(commands.size() - 1));
        } else if (k == "ANIM_rotate_begin" || k == "ANIM_trans_begin") {
            Command c;
            c.kind = k == "ANIM_rotate_begin" ? Command::Rotate : Command::Translate;
            if (c.kind == Command::Rotate) {
                if (!numbers(w, 3, &v, &dataRef)) return fail(number);
                for (int i = 0; i < 3; ++i) c.axis[i] = v[static_cast<std::size_t>(i)];
            } else {
                dataRef = w.size() > 1 ? w[1] : std::string();
                if (dataRef == "none" || dataRef == "no_ref") dataRef.clear();
            }
            c.dataRef = dataRef;
            commands.push_back(c);
            chain.push_back(static_cast<int>(commands.size() - 1));
            table = static_cast<int>(commands.size() - 1);
        } else if (k == "ANIM_rotate_key" || k == "ANIM_trans_key") {
            const bool rotate = k == "ANIM_rotate_key";
            if (table < 0 || (commands[static_cast<std::size_t>(table)].kind == Command::Rotate) != rotate) continue;
            if (!numbers(w, rotate ? 2 : 4, &v, nullptr)) return fail(number);
            v.resize(4, 0.0);
            commands[static_cast<std::size_t>(table)].keys.push_back(v);
        } else if (k == "ANIM_rotate_end" || k == "ANIM_trans_end") {
            if (table >= 0 && (commands[static_cast<std::size_t>(table)].kind == Command::Rotate) == (k == "ANIM_rotate_end"))
                closeTable();
        } else if (k == "ANIM_keyframe_loop") {
            if (!numbers(w, 1, &v, nullptr)) return fail(number);
            const int target = table >= 0 ? table : !blocks.empty() ? blocks.back().lastTable : lastTopTable;
            if (target >= 0) commands[static_cast<std::size_t>(target)].loop = v[0];
        }
    }
    if (header < 3) return fail(0);

    out.ok = true;
    const unsigned long long vertexCount = vertices.size() / 3;
    for (const Pending& p : pending) {
        RefDraw d;
        d.drawDisabled = p.drawDisabled;
        d.offset = static_cast<unsigned>(std::min<unsigned long long>(p.offset, indices.size()));
        d.count = static_cast<unsigned>(std::min<unsigned long long>(p.count, indices.size() - d.offset));
        bool visible = true;
        for (int c : p.chain) {
            const Command& command = commands[static_cast<std::size_t>(c)];
            if (command.kind != Command::Hide && command.kind != Command::Show) continue;
            const double x = value(command.dataRef);
            if (command.low <= x && x <= command.high) visible = command.kind == Command::Show;
        }
        for (unsigned t = 0; t < d.count / 3; ++t) {
            RefTriangle tri;
            tri.visible = visible;
            tri.valid = true;
            for (int corner = 0; corner < 3; ++corner) {
                const unsigned long long index = indices[d.offset + 3 * t + static_cast<unsigned>(corner)];
                if (index >= vertexCount) {
                    tri.valid = false;
                    break;
                }
                double* q = tri.corner[corner];
                for (int k = 0; k < 3; ++k) {
                    q[k] = vertices[3 * index + static_cast<unsigned long long>(k)];
                    tri.largest = std::max(tri.largest, std::fabs(q[k]));
                }
                for (std::size_t i = p.chain.size(); i-- > 0;) {
                    const Command& command = commands[static_cast<std::size_t>(p.chain[i])];
                    if (command.kind == Command::Rotate || command.kind == Command::Translate)
                        move(command, value(command.dataRef), q, &tri.largest);
                }
            }
            d.triangles.push_back(tri);
        }
        out.draws.push_back(std::move(d));
    }
    return out;
}

}  // namespace orvane_fuzz
