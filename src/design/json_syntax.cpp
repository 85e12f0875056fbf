#include "design/json_syntax.h"

#include <vector>

namespace corvane::design {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsWordChar(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '.' ||
           c == '+' || c == '-';
}

// Length of the well-formed UTF-8 sequence at p (RFC 3629: no overlong forms, no surrogates,
// nothing above U+10FFFF), or 0 when the bytes there are not one.
size_t Utf8Length(std::string_view text, size_t p) {
    auto byte = [&](size_t i) -> unsigned {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0x100u;
    };
    auto cont = [&](size_t i, unsigned lo = 0x80, unsigned hi = 0xBF) {
        unsigned b = byte(i);
        return b >= lo && b <= hi;
    };
    unsigned b0 = byte(p);
    if (b0 < 0x80) return 1;
    if (b0 >= 0xC2 && b0 <= 0xDF) return cont(p + 1) ? 2 : 0;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        unsigned lo = b0 == 0xE0 ? 0xA0 : 0x80, hi = b0 == 0xED ? 0x9F : 0xBF;
        return cont(p + 1, lo, hi) && cont(p + 2) ? 3 : 0;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        unsigned lo = b0 == 0xF0 ? 0x90 : 0x80, hi = b0 == 0xF4 ? 0x8F : 0xBF;
        return cont(p + 1, lo, hi) && cont(p + 2) && cont(p + 3) ? 4 : 0;
    }
    return 0;
}

unsigned HexValue(std::string_view text, size_t p) {
    unsigned v = 0;
    for (size_t i = p; i < p + 4; ++i) {
        char c = text[i];
        unsigned d = IsDigit(c) ? unsigned(c - '0') : (c >= 'a' ? unsigned(c - 'a' + 10) : unsigned(c - 'A' + 10));
        v = v * 16 + d;
    }
    return v;
}

// Shows a short piece of the text in a message; long words are cut.
std::string Quoted(std::string_view word) {
    constexpr size_t kShown = 24;
    std::string s = "\"";
    s += word.substr(0, kShown);
    if (word.size() > kShown) s += "...";
    return s + "\"";
}

class Checker {
public:
    Checker(std::string_view text, size_t maxDepth) : t_(text), maxDepth_(maxDepth) {}

    std::optional<JsonFault> Run() {
        SkipSpace();
        if (p_ >= t_.size()) return Fault(0, "the file is empty: expected a JSON object");
        std::vector<char>& open = open_;
        bool wantValue = true;
        while (true) {
            if (wantValue) {
                SkipSpace();
                if (p_ >= t_.size()) return EndInside();
                char c = t_[p_];
                if (c == '{' || c == '[') {
                    if (open.size() >= maxDepth_)
                        return Fault(p_, "nesting deeper than " + std::to_string(maxDepth_) + " levels");
                    open.push_back(c);
                    ++p_;
                    SkipSpace();
                    char close = c == '{' ? '}' : ']';
                    if (p_ < t_.size() && t_[p_] == close) {
                        open.pop_back();
                        ++p_;
                        wantValue = false;
                        continue;
                    }
                    if (c == '{') {
                        if (auto f = MemberName()) return f;
                    }
                    continue;  // still wanting the first value
                }
                if (auto f = Scalar()) return f;
                wantValue = false;
                continue;
            }
            SkipSpace();
            if (open.empty()) {
                if (p_ < t_.size()) return Fault(p_, "unexpected text after the end of the JSON value");
                return std::nullopt;
            }
            bool inObject = open.back() == '{';
            if (p_ >= t_.size()) return EndInside();
            char c = t_[p_];
            if (c == ',') {
                ++p_;
                if (inObject) {
                    SkipSpace();
                    if (auto f = MemberName()) return f;
                }
                wantValue = true;
            } else if (c == (inObject ? '}' : ']')) {
                open.pop_back();
                ++p_;
            } else {
                return Unexpected(inObject ? "expected ',' or '}' after a member"
                                           : "expected ',' or ']' after an element");
            }
        }
    }

private:
    static std::optional<JsonFault> Fault(size_t at, std::string message) {
        return JsonFault{at, std::move(message)};
    }

    // A truncated file: the end comes while containers are still open.
    std::optional<JsonFault> EndInside() {
        bool inObject = !open_.empty() && open_.back() == '{';
        return Fault(t_.size(), inObject ? "the file ends inside an object: a '}' is missing"
                                         : "the file ends inside an array: a ']' is missing");
    }

    // A fault at the current position, naming what is there when it helps.
    std::optional<JsonFault> Unexpected(const std::string& expected) {
        if (p_ >= t_.size()) return EndInside();
        if (Utf8Length(t_, p_) == 0) return InvalidUtf8(p_);
        return Fault(p_, expected);
    }

    std::optional<JsonFault> InvalidUtf8(size_t at) {
        return Fault(at, "invalid UTF-8 byte sequence: the snapshot must be UTF-8 text");
    }

    void SkipSpace() {
        while (p_ < t_.size() && IsSpace(t_[p_])) ++p_;
    }

    // A member name, the colon after it, and the position where its value starts.
    std::optional<JsonFault> MemberName() {
        if (p_ >= t_.size() || t_[p_] != '"')
            return Unexpected("expected a member name in double quotes");
        if (auto f = String()) return f;
        SkipSpace();
        if (p_ >= t_.size() || t_[p_] != ':') return Unexpected("expected ':' after a member name");
        ++p_;
        return std::nullopt;
    }

    std::optional<JsonFault> Scalar() {
        char c = t_[p_];
        if (c == '"') return String();
        if (c == '}' || c == ']' || c == ',' || c == ':') return Fault(p_, "expected a value");
        if (!IsWordChar(c)) {
            if (Utf8Length(t_, p_) == 0) return InvalidUtf8(p_);
            return Fault(p_, "unexpected character: expected a value");
        }
        size_t start = p_;
        while (p_ < t_.size() && IsWordChar(t_[p_])) ++p_;
        std::string_view word = t_.substr(start, p_ - start);
        if (word == "true" || word == "false" || word == "null") return std::nullopt;
        if (IsJsonNumber(word)) return std::nullopt;
        std::string_view bare = word.substr(word[0] == '-' || word[0] == '+' ? 1 : 0);
        if (bare == "NaN" || bare == "nan" || bare == "Infinity" || bare == "inf")
            return Fault(start, Quoted(word) + " is not a JSON number: NaN and infinity cannot be given");
        if (IsDigit(c) || c == '-' || c == '+' || c == '.') return Fault(start, "invalid number " + Quoted(word));
        return Fault(start, "invalid word " + Quoted(word) + ": expected true, false, null, a number or text");
    }

    std::optional<JsonFault> String() {
        size_t start = p_++;
        while (p_ < t_.size()) {
            char c = t_[p_];
            if (c == '"') {
                ++p_;
                return std::nullopt;
            }
            if (c == '\\') {
                if (p_ + 1 >= t_.size()) break;
                if (auto f = Escape()) return f;
                continue;
            }
            if (static_cast<unsigned char>(c) < 0x20)
                return Fault(p_, "control character in text: write it as an escape such as \\n or \\t");
            size_t n = Utf8Length(t_, p_);
            if (n == 0) return InvalidUtf8(p_);
            p_ += n;
        }
        return Fault(start, "text without its closing '\"'");
    }

    std::optional<JsonFault> Escape() {
        size_t at = p_;
        if (p_ + 1 >= t_.size()) return Fault(at, "invalid escape sequence in text");
        char e = t_[p_ + 1];
        if (e != 'u') {
            if (e == '"' || e == '\\' || e == '/' || e == 'b' || e == 'f' || e == 'n' || e == 'r' || e == 't') {
                p_ += 2;
                return std::nullopt;
            }
            return Fault(at, "invalid escape sequence in text");
        }
        auto hex4 = [&](size_t q) {
            if (q + 4 > t_.size()) return false;
            for (size_t i = q; i < q + 4; ++i)
                if (!IsHex(t_[i])) return false;
            return true;
        };
        if (!hex4(p_ + 2)) return Fault(at, "invalid \\u escape in text: four hex digits expected");
        unsigned u = HexValue(t_, p_ + 2);
        p_ += 6;
        if (u >= 0xDC00 && u <= 0xDFFF) return Fault(at, "invalid \\u escape in text: a lone low surrogate");
        if (u >= 0xD800 && u <= 0xDBFF) {
            bool paired = p_ + 1 < t_.size() && t_[p_] == '\\' && t_[p_ + 1] == 'u' && hex4(p_ + 2);
            unsigned low = paired ? HexValue(t_, p_ + 2) : 0;
            if (!paired || low < 0xDC00 || low > 0xDFFF)
                return Fault(at, "invalid \\u escape in text: a high surrogate without its low half");
            p_ += 6;
        }
        return std::nullopt;
    }

    std::string_view t_;
    size_t maxDepth_;
    size_t p_ = 0;
    std::vector<char> open_;  // the containers enclosing the current position, '{' or '['

};

}  // namespace

std::optional<JsonFault> FindJsonFault(std::string_view text, size_t maxDepth) {
    return Checker(text, maxDepth).Run();
}

bool IsJsonNumber(std::string_view s) {
    size_t i = 0, n = s.size();
    if (i < n && s[i] == '-') ++i;
    if (i >= n) return false;
    if (s[i] == '0') {
        ++i;
    } else if (IsDigit(s[i])) {
        while (i < n && IsDigit(s[i])) ++i;
    } else {
        return false;
    }
    if (i < n && s[i] == '.') {
        ++i;
        if (i >= n || !IsDigit(s[i])) return false;
        while (i < n && IsDigit(s[i])) ++i;
    }
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        if (i >= n || !IsDigit(s[i])) return false;
        while (i < n && IsDigit(s[i])) ++i;
    }
    return i == n;
}

TextPosition PositionAt(std::string_view text, size_t offset) {
    if (offset > text.size()) offset = text.size();
    TextPosition pos;
    for (size_t i = 0; i < offset; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++pos.line;
            pos.column = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++pos.column;  // continuation bytes belong to the character before them
        }
    }
    return pos;
}

}  // namespace corvane::design
