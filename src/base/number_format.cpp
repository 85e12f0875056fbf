#include "base/number_format.h"
#include "base/section_stop.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace corvane::base {

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// |value| with at most 15 significant digits, no trailing zeros, the exponent form below 1E-04 and
// from 1E+15 on. The shortest round-trip form of printf's %.15g is exactly that layout, so one
// locale-free conversion does it; only the exponent letter, the separator and the leading zero are
// adjusted afterwards.
std::string Magnitude(double magnitude, char separator, bool leadingZero) {
    if (magnitude == 0) return "0";
    if (std::isnan(magnitude)) return "NaN";
    if (std::isinf(magnitude)) return "Inf";
    char buf[40];
    auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::general, 15);
    char* first = buf;
    if (!leadingZero && buf[0] == '0' && buf[1] == '.') ++first;  // ".5" for the item form
    std::string out(first, res.ptr);
    for (char& c : out) {
        if (c == '.') c = separator;
        else if (c == 'e') c = 'E';
    }
    return out;
}

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string GeneralForm(double value, char separator) {
    if (value == 0) return "0";  // also the negative zero of a mirrored 0
    std::string m = Magnitude(std::fabs(value), separator, true);
    return value < 0 ? "-" + m : m;
}

std::string NumberText(double value, char separator, bool replaceCommas) {
    std::string text = GeneralForm(value, separator);
    return replaceCommas ? ReplaceCommas(std::move(text)) : text;
}

std::string NumberItem(double value, char separator) {
    if (value == 0) return " 0 ";
    std::string out(1, value < 0 ? '-' : ' ');
    out += Magnitude(std::fabs(value), separator, false);
    out.push_back(' ');
    return out;
}

bool GeneralRead(std::string_view text, char separator, double& out) {
    // Under a comma locale a text without any comma ("3.2", as part libraries write diameters) is
    // read with "." as its decimal point, so a valid number never stops an export.
    if (separator != '.' && text.find(separator) == std::string_view::npos) separator = '.';
    size_t b = 0, e = text.size();
    while (b < e && IsSpace(text[b])) ++b;
    while (e > b && IsSpace(text[e - 1])) --e;
    if (b == e) return false;
    std::string norm;
    norm.reserve(e - b);
    size_t i = b;
    if (text[i] == '+' || text[i] == '-') norm.push_back(text[i++]);
    bool digitsSeen = false, separatorSeen = false;
    for (; i < e; ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            norm.push_back(c);
            digitsSeen = true;
        } else if (c == separator && !separatorSeen) {
            norm.push_back('.');
            separatorSeen = true;
        } else {
            break;
        }
    }
    if (!digitsSeen) return false;
    if (i < e && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        norm.push_back('e');
        ++i;
        if (i < e && (text[i] == '+' || text[i] == '-')) norm.push_back(text[i++]);
        bool expDigits = false;
        for (; i < e && text[i] >= '0' && text[i] <= '9'; ++i) {
            norm.push_back(text[i]);
            expDigits = true;
        }
        if (!expDigits) return false;
    }
    if (i != e) return false;
    const char* first = norm.data() + (norm[0] == '+' ? 1 : 0);
    double v = 0;
    auto res = std::from_chars(first, norm.data() + norm.size(), v);
    if (res.ec != std::errc() || res.ptr != norm.data() + norm.size()) return false;
    if (!std::isfinite(v)) return false;
    out = v;
    return true;
}

bool GeneralReadVariant(const design::Variant& value, char separator, double& out) {
    if (const double* d = std::get_if<double>(&value)) {
        out = *d;
        return true;
    }
    return GeneralRead(std::get<std::string>(value), separator, out);
}

double LenientRead(std::string_view text) {
    // Gather the characters that form a number, skipping spaces anywhere, then convert.
    std::string norm;
    size_t i = 0, n = text.size();
    auto skip = [&] {
        while (i < n && (IsSpace(text[i]) || text[i] == '\n' || text[i] == '\r')) ++i;
    };
    skip();
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') norm.push_back('-');
        ++i;
    }
    bool digits = false, point = false;
    for (;; ++i) {
        skip();
        if (i >= n) break;
        char c = text[i];
        if (c >= '0' && c <= '9') {
            norm.push_back(c);
            digits = true;
        } else if (c == '.' && !point) {
            norm.push_back('.');
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        size_t save = i;
        std::string exp = "e";
        ++i;
        skip();
        if (i < n && (text[i] == '+' || text[i] == '-')) exp.push_back(text[i++]);
        bool expDigits = false;
        for (;; ++i) {
            skip();
            if (i >= n || text[i] < '0' || text[i] > '9') break;
            exp.push_back(text[i]);
            expDigits = true;
        }
        if (expDigits) norm += exp;
        else i = save;
    }
    double v = 0;
    const char* first = norm.data();
    auto res = std::from_chars(first, first + norm.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        return norm[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    }
    return v == 0 ? 0.0 : v;
}

std::string VariantText(const design::Variant& value, char separator) {
    if (const double* d = std::get_if<double>(&value)) return GeneralForm(*d, separator);
    return std::get<std::string>(value);
}

int16_t RoundToInt16(double value) {
    if (!std::isfinite(value)) throw SectionStop("value cannot be rounded");
    double r = std::nearbyint(value);  // the default rounding mode sends halves to even
    if (std::fabs(value - std::trunc(value)) == 0.5) {
        double lower = std::floor(value);
        r = std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
    }
    if (r < -32768.0 || r > 32767.0) throw SectionStop("value does not fit in 16 bits");
    return static_cast<int16_t>(r);
}

std::string ReplaceCommas(std::string text) {
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

std::string ReplaceSpaces(std::string text) {
    std::replace(text.begin(), text.end(), ' ', '_');
    return text;
}

bool ReplaceControlChars(std::string& text) {
    bool changed = false;
    for (char& c : text) {
        if (IsControlChar(c)) {
            c = ' ';
            changed = true;
        }
    }
    return changed;
}

bool CleanName(std::string& name) {
    bool changed = ReplaceControlChars(name);
    for (char& c : name) {
        if (c == '"') {
            c = '\'';
            changed = true;
        }
    }
    return changed;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
    if (part.empty()) return true;
    if (part.size() > text.size()) return false;
    for (size_t i = 0; i + part.size() <= text.size(); ++i)
        if (EqualsNoCase(text.substr(i, part.size()), part)) return true;
    return false;
}

std::string ToUpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace corvane::base
