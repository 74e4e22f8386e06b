#include "ScenarioParser.h"

#include <cctype>

#include "Files.h"
#include "NearestName.h"

#include <cstdlib>

namespace orvane_sim {

namespace {

// Turns \n, \r, \t, \\, \" and \xHH into their bytes. *pos is just after the
// opening quote; it is left after the closing one.
bool unescape(const std::string& in, std::size_t* pos, std::string* out, std::string* error) {
    std::size_t i = *pos;
    while (i < in.size() && in[i] != '"') {
        char c = in[i++];
        if (c == '\\') {
            if (i >= in.size()) break;
            const char e = in[i++];
            switch (e) {
            case 'n': c = '\n'; break;
            case 'r': c = '\r'; break;
            case 't': c = '\t'; break;
            case '\\': c = '\\'; break;
            case '"': c = '"'; break;
            case 'x': {
                const int high = i < in.size() ? hexValue(in[i]) : -1;
                const int low = i + 1 < in.size() ? hexValue(in[i + 1]) : -1;
                if (high < 0 || low < 0) {
                    *error = "two hex digits after \\x";
                    return false;
                }
                c = static_cast<char>(high * 16 + low);
                i += 2;
                break;
            }
            default:
                *error = "one of \\n \\r \\t \\\\ \\\" \\xHH in a quoted text, not \\" + std::string(1, e);
                return false;
            }
        }
        out->push_back(c);
    }
    if (i >= in.size()) {
        *error = "a closing '\"'";
        return false;
    }
    *pos = i + 1;
    return true;
}

// Splits a line into words and quoted texts; '#' outside quotes starts a comment.
bool tokenize(const std::string& line, Tokens* tokens, std::string* error) {
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            Token token;
            token.quoted = true;
            ++i;
            if (!unescape(line, &i, &token.text, error)) return false;
            tokens->push_back(token);
        } else {
            Token token;
            const std::size_t begin = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
            token.text = line.substr(begin, i - begin);
            tokens->push_back(token);
        }
    }
    return true;
}

// The line as the transcript echoes it: without its indent, a trailing
// comment (outside quotes) or trailing blanks.
std::string sourceOf(const std::string& line) {
    std::size_t begin = 0;
    while (begin < line.size() && (line[begin] == ' ' || line[begin] == '\t')) ++begin;
    std::string source = line.substr(begin);
    const std::size_t hash = source.find(" #");
    if (hash != std::string::npos && source.find('"') == std::string::npos) source.erase(hash);
    std::size_t end = source.size();
    while (end > 0 && (source[end - 1] == ' ' || source[end - 1] == '\t')) --end;
    source.erase(end);
    return source;
}

const Verb* findVerb(const std::string& name) {
    for (int i = 0; i < kVerbCount; ++i)
        if (name == kVerbs[i]->name) return kVerbs[i];
    return nullptr;
}

// The verb a word of another language means ("wait": run), or the verb a
// mistyped one most likely is ("prees": press), as the plug-in suggests key
// names: at most half the word's length in edits away.
const char* nearestVerb(const std::string& word) {
    std::string lower = word;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (int i = 0; i < kVerbMeantCount; ++i)
        if (lower == kVerbsMeant[i].word) return kVerbsMeant[i].verb->name;
    Orvane_NearestName look = Orvane_LookForNearestName(word.c_str(), static_cast<int>(word.size() / 2));
    for (int i = 0; i < kVerbCount; ++i) Orvane_OfferName(look, kVerbs[i]->name);
    return look.Nearest;
}

}  // namespace

bool ScenarioParser::fail(const std::string& expected, const std::string& found) {
    error_->line = line_;
    error_->message = "expected " + expected + (found.empty() ? "" : ", found '" + found + "'");
    return false;
}

bool ScenarioParser::failSuggesting(const std::string& expected, const std::string& found, const char* suggestion) {
    fail(expected, found);
    if (suggestion != nullptr) error_->message += std::string("; did you mean ") + suggestion + "?";
    return false;
}

bool ScenarioParser::fail(const std::string& expected, const Tokens& tokens, std::size_t index) {
    return fail(expected, word(tokens, index));
}

std::string ScenarioParser::word(const Tokens& tokens, std::size_t index) {
    return index < tokens.size() ? tokens[index].text : "";
}

bool ScenarioParser::noMore(const Tokens& tokens, std::size_t count) {
    if (tokens.size() > count) return fail("the end of the line", tokens[count].text);
    return true;
}

bool ScenarioParser::hereDocument(const std::string& tag, std::string* text) {
    for (std::size_t i = index_ + 1; i < lines_.size(); ++i) {
        if (lines_[i] == tag) {
            index_ = i;
            return true;
        }
        *text += lines_[i] + lineEnd_;
    }
    return fail("a line '" + tag + "' that ends the setup file begun here");
}

bool ScenarioParser::readRelative(const std::string& name, std::string* bytes, std::string* why) {
    std::string path = name;
    const bool absolute = !path.empty() && (path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':'));
    if (!absolute && !baseDir_.empty()) path = baseDir_ + "/" + path;
    return readUserFile(path, bytes, why);
}

bool ScenarioParser::parse(const std::string& content, std::vector<Command>* commands, ParseError* error) {
    error_ = error;
    lines_.clear();
    std::size_t begin = 0;
    while (begin <= content.size()) {
        std::size_t end = content.find('\n', begin);
        if (end == std::string::npos) end = content.size();
        std::string line = content.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines_.push_back(line);
        begin = end + 1;
    }
    std::vector<std::size_t> open;  // repeats waiting for their end
    for (index_ = 0; index_ < lines_.size(); ++index_) {
        line_ = static_cast<int>(index_) + 1;
        Tokens tokens;
        std::string why;
        if (!tokenize(lines_[index_], &tokens, &why)) return fail(why);
        if (tokens.empty()) continue;
        Command command;
        command.line = line_;
        command.source = sourceOf(lines_[index_]);
        command.verb = tokens[0].quoted ? nullptr : findVerb(tokens[0].text);
        if (!command.verb) return failSuggesting("a command (" + verbNames() + ")", tokens[0].text, nearestVerb(tokens[0].text));
        if (!command.verb->parse(*this, tokens, command)) return false;
        switch (command.verb->kind) {
        case Verb::Kind::ParseOnly:
            continue;
        case Verb::Kind::Repeat:
            open.push_back(commands->size());
            break;
        case Verb::Kind::End:
            if (open.empty()) return fail("a 'repeat N' before this 'end'");
            command.jump = open.back();
            (*commands)[open.back()].jump = commands->size();
            open.pop_back();
            break;
        case Verb::Kind::Plain:
            break;
        }
        commands->push_back(command);
    }
    if (!open.empty()) {
        line_ = (*commands)[open.back()].line;
        return fail("an 'end' for this 'repeat' before the end of the file");
    }
    return true;
}

}  // namespace orvane_sim
