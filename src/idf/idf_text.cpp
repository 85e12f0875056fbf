#include "idf/idf_text.h"

#include <cstdint>

namespace corvane::idf {

namespace {

// The length of the well-formed UTF-8 sequence at `at` (no overlong forms, no surrogates, nothing
// past U+10FFFF) and its code point; 0 when the bytes there are not one.
size_t Utf8Sequence(std::string_view s, size_t at, char32_t& code) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = byte(at);
    if (b0 < 0x80) {
        code = b0;
        return 1;
    }
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) length = 2;
    else if (b0 == 0xE0) length = 3, low = 0xA0;
    else if (b0 == 0xED) length = 3, high = 0x9F;
    else if (b0 >= 0xE1 && b0 <= 0xEF) length = 3;
    else if (b0 == 0xF0) length = 4, low = 0x90;
    else if (b0 == 0xF4) length = 4, high = 0x8F;
    else if (b0 >= 0xF1 && b0 <= 0xF3) length = 4;
    else return 0;
    if (at + length > s.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    code = b0 & (0xFF >> (length + 1));
    for (size_t i = 1; i < length; ++i) code = (code << 6) | (byte(at + i) & 0x3F);
    return length;
}

// Windows-1252 from 0x80 to 0x9F; 0 where the code page assigns nothing. From 0xA0 on it is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

void AppendHex(std::string& out, unsigned char b) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out += "\\x";
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0xF]);
}

}  // namespace

std::string TerminalText(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        char32_t code = 0;
        size_t length = Utf8Sequence(bytes, i, code);
        if (length == 0 || IsControl(code)) {
            // Byte by byte: a stray byte alone, a control character with all of its bytes.
            for (size_t end = i + (length == 0 ? 1 : length); i < end; ++i)
                AppendHex(out, static_cast<unsigned char>(bytes[i]));
            continue;
        }
        out.append(bytes.substr(i, length));
        i += length;
    }
    return out;
}

std::string XmlText(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        char32_t code = 0;
        size_t length = Utf8Sequence(bytes, i, code);
        if (length == 0) {
            const unsigned char b = static_cast<unsigned char>(bytes[i]);
            code = b >= 0xA0 ? char32_t{b} : kCp1252High[b - 0x80];
            if (code == 0) code = 0xFFFD;
            length = 1;
        }
        i += length;
        switch (code) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case 0xFFFE:
        case 0xFFFF: AppendUtf8(out, 0xFFFD); break;
        default: AppendUtf8(out, IsControl(code) ? char32_t{' '} : code);
        }
    }
    return out;
}

}  // namespace corvane::idf
