#include "text/utf16.h"

namespace corvane::text {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// The character that starts at utf8[at], and at moved past it. An ill-formed sequence gives
// U+FFFD and ends before the first byte that cannot continue it, so that byte starts the next
// character: one U+FFFD for each maximal ill-formed part, the rule Unicode recommends.
char32_t NextCharacter(std::string_view utf8, size_t& at) {
    const auto lead = static_cast<unsigned char>(utf8[at++]);
    if (lead < 0x80) return lead;
    int following = 0;
    char32_t value = 0;
    // The range of the first following byte excludes overlong forms, surrogates and values past
    // U+10FFFF; later following bytes are 0x80 to 0xBF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        following = 1;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        following = 2;
        value = lead & 0x0Fu;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        following = 3;
        value = lead & 0x07u;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return kReplacement;
    }
    for (int k = 0; k < following; ++k) {
        if (at >= utf8.size()) return kReplacement;
        const auto next = static_cast<unsigned char>(utf8[at]);
        if (next < low || next > high) return kReplacement;
        value = (value << 6) | (next & 0x3Fu);
        ++at;
        low = 0x80;
        high = 0xBF;
    }
    return value;
}

void AppendUtf8(std::string& out, char32_t c) {
    const auto byte = [&out](char32_t b) { out.push_back(static_cast<char>(b)); };
    if (c < 0x80) {
        byte(c);
    } else if (c < 0x800) {
        byte(0xC0 | (c >> 6));
        byte(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        byte(0xE0 | (c >> 12));
        byte(0x80 | ((c >> 6) & 0x3F));
        byte(0x80 | (c & 0x3F));
    } else {
        byte(0xF0 | (c >> 18));
        byte(0x80 | ((c >> 12) & 0x3F));
        byte(0x80 | ((c >> 6) & 0x3F));
        byte(0x80 | (c & 0x3F));
    }
}

// Unit is char16_t, or wchar_t where it is 16 bits wide.
template <class Unit>
std::basic_string<Unit> ToUtf16(std::string_view utf8) {
    static_assert(sizeof(Unit) == 2);
    std::basic_string<Unit> out;
    out.reserve(utf8.size());
    for (size_t at = 0; at < utf8.size();) {
        const char32_t c = NextCharacter(utf8, at);
        if (c < 0x10000) {
            out.push_back(static_cast<Unit>(c));
        } else {
            out.push_back(static_cast<Unit>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<Unit>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
    }
    return out;
}

template <class Unit>
std::string FromUtf16(std::basic_string_view<Unit> utf16) {
    static_assert(sizeof(Unit) == 2);
    std::string out;
    out.reserve(utf16.size());
    for (size_t at = 0; at < utf16.size(); ++at) {
        char32_t c = static_cast<char16_t>(utf16[at]);
        if (c >= 0xD800 && c <= 0xDBFF && at + 1 < utf16.size()) {
            const char32_t next = static_cast<char16_t>(utf16[at + 1]);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
                ++at;
            }
        }
        AppendUtf8(out, IsSurrogate(c) ? kReplacement : c);
    }
    return out;
}

}  // namespace

std::u16string Utf16(std::string_view utf8) { return ToUtf16<char16_t>(utf8); }
std::string Utf8(std::u16string_view utf16) { return FromUtf16(utf16); }

#ifdef _WIN32
std::wstring Wide(std::string_view utf8) { return ToUtf16<wchar_t>(utf8); }
std::string Utf8(std::wstring_view wide) { return FromUtf16(wide); }
#endif

}  // namespace corvane::text
