#include "ObjReader.h"

#include <algorithm>
#include <cmath>

#include "Decimal.h"
#include "Format.h"
#include "ObjLines.h"

namespace orvane_obj {

using orvane_host::formatDecimal;
using orvane_host::formatInteger;

namespace {

// A word as a number: a decimal X-Plane reads (the plug-in's own decimal
// reader, the same in every locale), or no number at all (a dataref), or
// one no object may hold: not finite, hexadecimal, beyond a float.
enum class Number { Yes, No, Bad };

bool spellsNonFinite(std::string_view w) {
    if (!w.empty() && (w[0] == '+' || w[0] == '-')) w.remove_prefix(1);
    std::string lower;
    for (char c : w) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower == "nan" || lower == "inf" || lower == "infinity" || lower.compare(0, 4, "nan(") == 0 ||
           (lower.size() > 2 && lower[0] == '0' && lower[1] == 'x');
}

// `end`: where the bytes the word lies in end. A word is followed by a blank,
// a '#' or a line end, where the decimal reader stops; the last word of the
// bytes is read from a copy with a NUL after it.
Number readNumber(std::string_view w, const char* end, double* out) {
    char copy[96];
    const char* text = w.data();
    if (w.data() + w.size() >= end) {
        // No number is this long; a word that is, is a dataref.
        if (w.size() >= sizeof copy) return Number::No;
        w.copy(copy, w.size());
        copy[w.size()] = '\0';
        text = copy;
    } else if (w.size() >= sizeof copy) {
        return Number::No;
    }
    float value = 0.0f;
    const char* number = nullptr;
    int length = 0;
    const Orvane_DecimalRead read = Orvane_ReadDecimal(text, &value, &number, &length);
    // The whole word, or it is none (a NUL inside it ends the reading early).
    const bool whole = number == text && static_cast<std::size_t>(length) == w.size();
    if (read == Orvane_DecimalNotDecimal) return spellsNonFinite(w) ? Number::Bad : Number::No;
    if (read == Orvane_DecimalTooLarge) return whole ? Number::Bad : Number::No;
    if ((read != Orvane_DecimalNumber && read != Orvane_DecimalWithText) || !whole) return Number::No;
    *out = value;
    return Number::Yes;
}

// A whole number of at most 12 digits, no sign.
bool readCount(std::string_view w, long long* out) {
    if (w.empty() || w.size() > 12) return false;
    long long n = 0;
    for (char c : w) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    *out = n;
    return true;
}

std::string quoted(std::string_view w) { return "'" + std::string(w.substr(0, 40)) + (w.size() > 40 ? "...'" : "'"); }

class Reader {
public:
    Reader(const std::string& file, ObjRead* out) : file_(file), out_(*out), m_(out->model) {}

    void read(std::string_view bytes) {
        end_ = bytes.data() + bytes.size();
        bytes_ = bytes.size();
        ObjLines lines(bytes);
        ObjLine line;
        int header = 0;
        while (lines.next(&line)) {
            if (line.tooLong) {
                fail(line.number, "the line is longer than " + formatInteger(static_cast<long long>(kMaxLineBytes)) +
                                      " characters, which no object has: this is no OBJ8 text");
                return;
            }
            if (line.word(0).empty()) continue;
            if (header < 3) {
                if (!headerLine(line, header++)) return;
                continue;
            }
            if (!record(line)) return;
        }
        if (header < 3) {
            fail(0, "the file ends before its header: an OBJ8 object begins with the lines I (or A), 800 and OBJ");
            return;
        }
        finish();
        std::stable_sort(out_.findings.begin(), out_.findings.end(),
                         [](const Finding& a, const Finding& b) { return a.line < b.line; });
        out_.ok = true;
    }

private:
    struct Table {
        bool open = false;
        int step = -1;
        int line = 0;
        Step::Kind kind = Step::Rotate;
    };
    struct Block {
        int node = 0;  // current when the block began
        int line = 0;
        int lastTable = -1;  // the block's last key table, for an ANIM_keyframe_loop after its end
    };

    bool fail(int line, const std::string& message) {
        out_.ok = false;
        out_.errorLine = line;
        out_.error = message;
        return false;
    }
    void find(int line, const std::string& text) { out_.findings.push_back(Finding{file_, line, text}); }

    bool headerLine(ObjLine& l, int index) {
        static const char* const kExpected[3] = {"I or A", "800", "OBJ"};
        const std::string_view w = l.word(0);
        const bool good = index == 0 ? (w == "I" || w == "A") : index == 1 ? w == "800" : w == "OBJ";
        if (good) return true;
        std::string why = "this is no OBJ8 object: its header line " + formatInteger(index + 1) + " says " + quoted(w) +
                          " where OBJ8 has " + kExpected[index];
        if (index == 1 && (w == "700" || w == "2"))
            why += " (an OBJ7 or older object: export it again as OBJ8)";
        return fail(l.number, why);
    }

    // The numbers at the start of a line's arguments, up to the first word
    // that is none, which is the dataref. false for a number no object may hold.
    bool numbers(ObjLine& l, double* values, int wanted, int* got, int* next) {
        l.word(wanted + 1);  // the numbers' words and the dataref's, split at once
        *got = 0;
        int i = 1;
        for (; *got < wanted; ++i) {
            const std::string_view w = l.word(i);
            if (w.empty()) break;
            double v = 0.0;
            const Number n = readNumber(w, end_, &v);
            if (n == Number::Bad)
                return fail(l.number, std::string(l.word(0)) + ": " + quoted(w) +
                                          " is no number X-Plane can use (not finite, hexadecimal or beyond a float): "
                                          "write a decimal such as 0.5");
            if (n == Number::No) break;
            values[(*got)++] = v;
        }
        for (int k = *got; k < wanted; ++k) values[k] = 0.0;
        *next = i;
        return true;
    }

    bool budget(int line) {
        if (++records_ <= kMaxRecords) return true;
        return fail(line, "more than " + formatInteger(kMaxRecords) +
                              " animation commands, keys and TRIS, far more than any real object: orvane-sim reads no "
                              "further");
    }

    int dataRef(std::string_view w) {
        if (w.empty() || w == "none" || w == "no_ref") return -1;
        const std::string written(w);
        for (std::size_t i = 0; i < m_.dataRefs.size(); ++i)
            if (m_.dataRefs[i].written == written) return static_cast<int>(i);
        DataRef d;
        d.written = written;
        d.name = written;
        if (d.name.compare(0, 5, "CMND=") == 0) {
            d.command = true;
            d.name.erase(0, 5);
        } else if (d.name.size() > 2 && d.name.back() == ']') {
            const std::size_t open = d.name.rfind('[');
            long long index = 0;
            if (open != std::string::npos && open > 0 &&
                readCount(std::string_view(d.name).substr(open + 1, d.name.size() - open - 2), &index) &&
                index < 1000000000) {
                d.index = static_cast<int>(index);
                d.name.erase(open);
            }
        }
        m_.dataRefs.push_back(d);
        return static_cast<int>(m_.dataRefs.size() - 1);
    }

    int addStep(const Step& s) {
        m_.steps.push_back(s);
        Node n;
        n.parent = current_;
        n.step = static_cast<int>(m_.steps.size() - 1);
        n.depth = static_cast<int>(blocks_.size());
        m_.nodes.push_back(n);
        current_ = static_cast<int>(m_.nodes.size() - 1);
        return n.step;
    }

    void outsideBlock(ObjLine& l) {
        if (blocks_.empty())
            find(l.number, std::string(l.word(0)) +
                               " stands outside ANIM_begin ... ANIM_end, so it moves everything after it in the file: "
                               "put ANIM_begin before it and ANIM_end after the TRIS it moves");
    }

    // A key table is closed by its end line; any other line (0: the end of
    // the file) closes it too, with a word.
    void closeTable(int line, std::string_view word = {}) {
        if (!table_.open) return;
        find(table_.line, std::string(table_.kind == Step::Rotate ? "ANIM_rotate_begin" : "ANIM_trans_begin") +
                              " has no " + (table_.kind == Step::Rotate ? "ANIM_rotate_end" : "ANIM_trans_end") +
                              (line > 0 ? " before line " + formatInteger(line) + " (the " + std::string(word) + ")"
                                        : std::string(" before the file ends")) +
                              ": end its keys with it");
        endTable();
    }
    void endTable() {
        table_.open = false;
        if (!blocks_.empty()) blocks_.back().lastTable = table_.step;
        lastTopTable_ = blocks_.empty() ? table_.step : lastTopTable_;
    }

    bool record(ObjLine& l) {
        const std::string_view k = l.word(0);
        if (table_.open && k != "ANIM_rotate_key" && k != "ANIM_trans_key" && k != "ANIM_rotate_end" &&
            k != "ANIM_trans_end" && k != "ANIM_keyframe_loop")
            closeTable(l.number, k);
        if (k == "VT") return vertex(l);
        if (k == "IDX" || k == "IDX10") return index(l);
        if (k == "TRIS") return tris(l);
        if (k == "POINT_COUNTS") return pointCounts(l);
        if (k == "VLINE") return ++vlines_, true;
        if (k == "VLIGHT") return ++vlights_, true;
        if (k == "ATTR_LOD") return ++lods_, true;
        if (k == "ATTR_draw_disable") return drawDisabled_ = true, true;
        if (k == "ATTR_draw_enable") return drawDisabled_ = false, true;
        if (k == "ANIM_begin") return begin(l);
        if (k == "ANIM_end") return end(l);
        if (k == "ANIM_rotate" || k == "ANIM_trans") return twoValue(l, k == "ANIM_rotate" ? Step::Rotate : Step::Translate);
        if (k == "ANIM_hide" || k == "ANIM_show") return hideShow(l, k == "ANIM_hide" ? Step::Hide : Step::Show);
        if (k == "ANIM_rotate_begin" || k == "ANIM_trans_begin")
            return tableBegin(l, k == "ANIM_rotate_begin" ? Step::Rotate : Step::Translate);
        if (k == "ANIM_rotate_key" || k == "ANIM_trans_key") return tableKey(l, k == "ANIM_rotate_key" ? Step::Rotate : Step::Translate);
        if (k == "ANIM_rotate_end" || k == "ANIM_trans_end") return tableEnd(l, k == "ANIM_rotate_end" ? Step::Rotate : Step::Translate);
        if (k == "ANIM_keyframe_loop") return loop(l);
        return true;  // a record the preview does not need
    }

    bool pointCounts(ObjLine& l) {
        long long c[4] = {0, 0, 0, 0};
        for (int i = 0; i < 4; ++i)
            if (!readCount(l.word(i + 1), &c[i]))
                return fail(l.number, "POINT_COUNTS takes four whole numbers (vertices, line vertices, lights, "
                                      "indices), not " + quoted(l.word(i + 1)));
        if (c[0] > kMaxVertices || c[3] > kMaxIndices)
            return fail(l.number, "POINT_COUNTS asks for " + formatInteger(c[0]) + " vertices and " + formatInteger(c[3]) +
                                      " indices; orvane-sim reads objects of at most " + formatInteger(kMaxVertices) +
                                      " vertices and " + formatInteger(kMaxIndices) +
                                      " indices, far beyond any aircraft's");
        if (countsLine_ != 0) {
            find(l.number, "a second POINT_COUNTS (the first is line " + formatInteger(countsLine_) +
                               "): an object has one, before its VT lines");
            return true;
        }
        countsLine_ = l.number;
        for (int i = 0; i < 4; ++i) counts_[i] = c[i];
        // As many as the bytes can hold ("VT 0 0 0" and "IDX 0" lines at their shortest).
        m_.vertices.reserve(3 * static_cast<std::size_t>(std::min<long long>(c[0], static_cast<long long>(bytes_ / 9))));
        m_.indices.reserve(static_cast<std::size_t>(std::min<long long>(c[3], static_cast<long long>(bytes_ / 2))));
        return true;
    }

    bool vertex(ObjLine& l) {
        if (static_cast<long long>(m_.vertices.size() / 3) >= kMaxVertices)
            return fail(l.number, "more than " + formatInteger(kMaxVertices) +
                                      " VT lines, far beyond any aircraft's object: orvane-sim reads no further");
        double v[3];
        int got = 0, next = 0;
        if (!numbers(l, v, 3, &got, &next)) return false;
        if (got < 3 && !vtShort_) {
            vtShort_ = true;
            find(l.number, "VT has " + formatInteger(got) + (got == 1 ? " number" : " numbers") +
                               " where it takes eight (x y z, the normal, s t): it is read as 0 for the rest");
        }
        for (double x : v) m_.vertices.push_back(static_cast<float>(x));
        return true;
    }

    bool index(ObjLine& l) {
        const bool ten = l.word(0) == "IDX10";
        const int given = l.total() - 1;
        if (ten && given != 10)
            find(l.number, "IDX10 with " + formatInteger(given) + " indices: it takes exactly ten; write the " +
                               (given < 10 ? "last ones as IDX lines" : "ones past ten on IDX lines"));
        if (!ten && given != 1) find(l.number, "IDX takes one index, here " + formatInteger(given));
        const int take = ten ? std::min(given, 10) : std::min(given, 1);
        if (static_cast<long long>(m_.indices.size()) + take > kMaxIndices)
            return fail(l.number, "more than " + formatInteger(kMaxIndices) +
                                      " indices, far beyond any aircraft's object: orvane-sim reads no further");
        idxLines_.emplace_back(static_cast<unsigned>(m_.indices.size()), l.number);
        for (int i = 1; i <= take; ++i) {
            long long n = 0;
            if (!readCount(l.word(i), &n) || n > 0xFFFFFFFELL) {
                if (!badIndexWord_) {
                    badIndexWord_ = true;
                    find(l.number, std::string(l.word(0)) + ": " + quoted(l.word(i)) +
                                       " is no index: indices are whole numbers from 0, counting the VT lines");
                }
                n = 0xFFFFFFFFLL;
            }
            m_.indices.push_back(static_cast<unsigned>(n));
        }
        return true;
    }

    bool tris(ObjLine& l) {
        if (!budget(l.number)) return false;
        long long offset = 0, count = 0;
        if (!readCount(l.word(1), &offset) || !readCount(l.word(2), &count)) {
            find(l.number, "TRIS takes two whole numbers, the first index and the count: it is skipped");
            return true;
        }
        if (count % 3 != 0)
            find(l.number, "TRIS " + formatInteger(offset) + " " + formatInteger(count) + " draws " + formatInteger(count) +
                               " indices, which is no whole number of triangles: the count is three a triangle");
        if (lods_ >= 2) return true;  // beyond the first level of detail
        Draw d;
        d.line = l.number;
        d.node = current_;
        d.offset = static_cast<unsigned>(std::min(offset, kMaxIndices + 1));
        d.count = static_cast<unsigned>(std::min(count, kMaxIndices + 1));
        d.drawDisabled = drawDisabled_;
        m_.draws.push_back(d);
        trisRequested_.push_back(offset + count);
        return true;
    }

    bool begin(ObjLine& l) {
        if (static_cast<int>(blocks_.size()) >= kMaxDepth)
            return fail(l.number, "ANIM_begin nested " + formatInteger(kMaxDepth + 1) + " deep; orvane-sim follows " +
                                      formatInteger(kMaxDepth) + " (real objects nest about 6)");
        blocks_.push_back(Block{current_, l.number, -1});
        return true;
    }

    bool end(ObjLine& l) {
        if (blocks_.empty()) {
            find(l.number, "ANIM_end without an ANIM_begin before it: remove it, or add the ANIM_begin its block "
                           "lacks");
            return true;
        }
        current_ = blocks_.back().node;
        blocks_.pop_back();
        return true;
    }

    // An animation command's step, of the kind and line; false past the budget.
    bool newStep(ObjLine& l, Step::Kind kind, Step* s) {
        if (!budget(l.number)) return false;
        outsideBlock(l);
        s->kind = kind;
        s->line = l.number;
        return true;
    }

    bool twoValue(ObjLine& l, Step::Kind kind) {
        Step s;
        if (!newStep(l, kind, &s)) return false;
        double v[8];
        int got = 0, next = 0;
        const int wanted = kind == Step::Rotate ? 7 : 8;
        if (!numbers(l, v, wanted, &got, &next)) return false;
        s.dataRef = dataRef(l.word(next));
        s.keys.resize(2);
        s.keys[0].line = s.keys[1].line = l.number;
        if (kind == Step::Rotate) {
            for (int i = 0; i < 3; ++i) s.axis[i] = v[i];
            s.keys[0].out[0] = v[3];
            s.keys[1].out[0] = v[4];
            s.keys[0].value = v[5];
            s.keys[1].value = v[6];
        } else {
            for (int i = 0; i < 3; ++i) {
                s.keys[0].out[i] = v[i];
                s.keys[1].out[i] = v[3 + i];
            }
            s.keys[0].value = v[6];
            s.keys[1].value = v[7];
        }
        addStep(s);
        return true;
    }

    bool hideShow(ObjLine& l, Step::Kind kind) {
        Step s;
        if (!newStep(l, kind, &s)) return false;
        double v[2];
        int got = 0, next = 0;
        if (!numbers(l, v, 2, &got, &next)) return false;
        s.low = v[0];
        s.high = v[1];
        s.dataRef = dataRef(l.word(next));
        addStep(s);
        return true;
    }

    bool tableBegin(ObjLine& l, Step::Kind kind) {
        Step s;
        if (!newStep(l, kind, &s)) return false;
        s.table = true;
        int next = 1;
        if (kind == Step::Rotate) {
            int got = 0;
            if (!numbers(l, s.axis, 3, &got, &next)) return false;
        }
        s.dataRef = dataRef(l.word(next));
        table_.open = true;
        table_.kind = kind;
        table_.line = l.number;
        table_.step = addStep(s);
        return true;
    }

    bool tableKey(ObjLine& l, Step::Kind kind) {
        if (!budget(l.number)) return false;
        const char* name = kind == Step::Rotate ? "ANIM_rotate_key" : "ANIM_trans_key";
        if (!table_.open || table_.kind != kind) {
            find(l.number, std::string(name) + " outside " +
                               (kind == Step::Rotate ? "ANIM_rotate_begin ... ANIM_rotate_end" : "ANIM_trans_begin ... ANIM_trans_end") +
                               ": it is skipped");
            return true;
        }
        double v[4];
        int got = 0, next = 0;
        if (!numbers(l, v, kind == Step::Rotate ? 2 : 4, &got, &next)) return false;
        Key key;
        key.line = l.number;
        key.value = v[0];
        for (int i = 0; i < (kind == Step::Rotate ? 1 : 3); ++i) key.out[i] = v[1 + i];
        m_.steps[static_cast<std::size_t>(table_.step)].keys.push_back(key);
        return true;
    }

    bool tableEnd(ObjLine& l, Step::Kind kind) {
        if (!table_.open || table_.kind != kind) {
            find(l.number, std::string(l.word(0)) + " without its " +
                               (kind == Step::Rotate ? "ANIM_rotate_begin" : "ANIM_trans_begin") + ": remove it");
            return true;
        }
        endTable();
        return true;
    }

    bool loop(ObjLine& l) {
        double v[1];
        int got = 0, next = 0;
        if (!numbers(l, v, 1, &got, &next)) return false;
        int step = table_.open ? table_.step : !blocks_.empty() ? blocks_.back().lastTable : lastTopTable_;
        if (step < 0) {
            find(l.number, "ANIM_keyframe_loop with no key table before it in its block: it is skipped");
            return true;
        }
        Step& s = m_.steps[static_cast<std::size_t>(step)];
        s.loop = v[0];
        s.loopLine = l.number;
        if (!(v[0] > 0.0))
            find(l.number, "ANIM_keyframe_loop " + formatDecimal(v[0], 6) +
                               ": a loop needs a length above 0, the dataref's value at which the keys start over");
        return true;
    }

    void finish() {
        if (table_.open) closeTable(0);
        for (const Block& b : blocks_)
            find(b.line, "ANIM_begin is never closed: the file ends inside its block; add an ANIM_end after the TRIS "
                         "it moves");
        const long long vertices = static_cast<long long>(m_.vertices.size() / 3);
        const long long indices = static_cast<long long>(m_.indices.size());
        if (countsLine_ == 0 && (vertices > 0 || indices > 0)) {
            find(0, "there is no POINT_COUNTS line: X-Plane needs POINT_COUNTS " + formatInteger(vertices) + " " +
                        formatInteger(vlines_) + " " + formatInteger(vlights_) + " " + formatInteger(indices) +
                        " before the VT lines");
        } else if (countsLine_ != 0 && (counts_[0] != vertices || counts_[1] != vlines_ || counts_[2] != vlights_ ||
                                        counts_[3] != indices)) {
            std::string what;
            auto part = [&](long long said, long long has, const char* noun) {
                if (said != has)
                    what += std::string(what.empty() ? "" : ", ") + formatInteger(said) + " " + noun + " where the file has " +
                            formatInteger(has);
            };
            part(counts_[0], vertices, "vertices (VT)");
            part(counts_[1], vlines_, "line vertices (VLINE)");
            part(counts_[2], vlights_, "lights (VLIGHT)");
            part(counts_[3], indices, "indices (IDX, IDX10)");
            find(countsLine_, "POINT_COUNTS says " + what + ": write POINT_COUNTS " + formatInteger(vertices) + " " +
                                  formatInteger(vlines_) + " " + formatInteger(vlights_) + " " + formatInteger(indices));
        }
        // TRIS past the index table draw what the table holds.
        for (std::size_t i = 0; i < m_.draws.size(); ++i) {
            Draw& d = m_.draws[i];
            if (trisRequested_[i] <= indices) continue;
            find(d.line, "TRIS " + formatInteger(d.offset) + " " + formatInteger(d.count) + " reaches index " +
                             formatInteger(trisRequested_[i]) + ", past the " + formatInteger(indices) +
                             " of the index table: write the range your exporter wrote for these triangles");
            d.offset = static_cast<unsigned>(std::min<long long>(d.offset, indices));
            d.count = static_cast<unsigned>(std::min<long long>(d.count, indices - d.offset));
        }
        // Indices past the vertices: the first, by its line, and how many.
        long long past = 0;
        std::size_t first = 0;
        for (std::size_t i = 0; i < m_.indices.size(); ++i)
            if (static_cast<long long>(m_.indices[i]) >= vertices && m_.indices[i] != 0xFFFFFFFFu && past++ == 0) first = i;
        if (past > 0) {
            auto at = std::upper_bound(idxLines_.begin(), idxLines_.end(), std::make_pair(static_cast<unsigned>(first), 1 << 30));
            const int line = at == idxLines_.begin() ? 0 : (at - 1)->second;
            find(line, "index " + formatInteger(m_.indices[first]) + " is past the " + formatInteger(vertices) +
                           " vertices" +
                           (past == 2 ? std::string(" (and 1 more index is)")
                                      : past > 2 ? " (and " + formatInteger(past - 1) + " more indices are)" : std::string()) +
                           ": indices count the VT lines from 0; export the object again");
        }
        keyOrder();
    }

    // Keys that do not ascend: X-Plane reads a table from its first key up.
    void keyOrder() {
        for (const Step& step : m_.steps) {
            if (!step.table) continue;
            for (std::size_t i = 1; i < step.keys.size(); ++i) {
                if (step.keys[i].value >= step.keys[i - 1].value) continue;
                find(step.keys[i].line, "this key's value " + formatDecimal(step.keys[i].value, 6) +
                                            " is below the one before it, " + formatDecimal(step.keys[i - 1].value, 6) +
                                            ": keys go from the lowest value up; put them in that order");
                break;
            }
        }
    }

    const std::string& file_;
    const char* end_ = nullptr;
    std::size_t bytes_ = 0;
    ObjRead& out_;
    ObjModel& m_;
    int current_ = 0;
    std::vector<Block> blocks_;
    Table table_;
    int lastTopTable_ = -1;
    long long records_ = 0;
    int lods_ = 0;
    bool drawDisabled_ = false;
    int countsLine_ = 0;
    long long counts_[4] = {0, 0, 0, 0};
    long long vlines_ = 0, vlights_ = 0;
    bool vtShort_ = false, badIndexWord_ = false;
    std::vector<std::pair<unsigned, int>> idxLines_;  // where each IDX line's indices start, and its line
    std::vector<long long> trisRequested_;             // each draw's offset + count as written
};

}  // namespace

ObjRead readObj(std::string_view bytes, const std::string& file) {
    ObjRead out;
    Reader reader(file, &out);
    reader.read(bytes);
    if (!out.ok) {
        out.model = ObjModel();
        out.findings.clear();
    }
    return out;
}

}  // namespace orvane_obj
