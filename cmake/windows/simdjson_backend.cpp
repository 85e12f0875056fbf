// The parsing back end simdjson's header needs at link time, for the Windows build.
//
// Debian's simdjson package ships the header for every platform but its compiled part only as a
// Linux library. The header holds the whole On-Demand front end inline; what it leaves to the
// library is the active implementation (which finds the structural characters of a document), a
// fallback number conversion and a few constant tables. This file provides the first two: a plain
// byte-at-a-time scan, slower than the vectorised ones but exact, which is all the snapshot loader
// asks of it, and the standard library's conversion.
// The tables are generated from the build machine's own simdjson library (simdjson_tables_gen.cpp).

#include <simdjson.h>

#include <cctype>
#include <charconv>
#include <limits>

namespace simdjson {

namespace {

// Length of the valid UTF-8 sequence starting at p (at most end - p bytes), 0 when invalid.
size_t Utf8SequenceLength(const uint8_t* p, const uint8_t* end) {
    uint8_t lead = p[0];
    if (lead < 0x80) return 1;
    size_t length = 0;
    uint32_t min = 0;
    uint32_t value = 0;
    if ((lead & 0xE0) == 0xC0) { length = 2; min = 0x80; value = lead & 0x1Fu; }
    else if ((lead & 0xF0) == 0xE0) { length = 3; min = 0x800; value = lead & 0x0Fu; }
    else if ((lead & 0xF8) == 0xF0) { length = 4; min = 0x10000; value = lead & 0x07u; }
    else return 0;
    if (static_cast<size_t>(end - p) < length) return 0;
    for (size_t i = 1; i < length; i++) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        value = (value << 6) | (p[i] & 0x3Fu);
    }
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    return length;
}

bool ValidUtf8(const uint8_t* data, size_t len) {
    const uint8_t* p = data;
    const uint8_t* end = data + len;
    while (p < end) {
        size_t n = Utf8SequenceLength(p, end);
        if (n == 0) return false;
        p += n;
    }
    return true;
}

bool Hex4(const uint8_t* p, uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; i++) {
        uint8_t c = p[i];
        uint32_t digit = 0;
        if (c >= '0' && c <= '9') digit = c - uint32_t{'0'};
        else if (c >= 'a' && c <= 'f') digit = c - uint32_t{'a'} + 10;
        else if (c >= 'A' && c <= 'F') digit = c - uint32_t{'A'} + 10;
        else return false;
        value = value * 16 + digit;
    }
    return true;
}

uint8_t* PutUtf8(uint32_t code, uint8_t* out) {
    if (code < 0x80) {
        *out++ = static_cast<uint8_t>(code);
    } else if (code < 0x800) {
        *out++ = static_cast<uint8_t>(0xC0 | (code >> 6));
        *out++ = static_cast<uint8_t>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out++ = static_cast<uint8_t>(0xE0 | (code >> 12));
        *out++ = static_cast<uint8_t>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<uint8_t>(0x80 | (code & 0x3F));
    } else {
        *out++ = static_cast<uint8_t>(0xF0 | (code >> 18));
        *out++ = static_cast<uint8_t>(0x80 | ((code >> 12) & 0x3F));
        *out++ = static_cast<uint8_t>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<uint8_t>(0x80 | (code & 0x3F));
    }
    return out;
}

class ScalarParser final : public internal::dom_parser_implementation {
public:
    error_code parse(const uint8_t*, size_t, dom::document&) noexcept override { return UNSUPPORTED_ARCHITECTURE; }
    error_code stage2(dom::document&) noexcept override { return UNSUPPORTED_ARCHITECTURE; }
    error_code stage2_next(dom::document&) noexcept override { return UNSUPPORTED_ARCHITECTURE; }

    // Unescapes the text that starts after an opening quote into dst; returns the end of what was
    // written, or null for an invalid escape.
    uint8_t* parse_string(const uint8_t* src, uint8_t* dst) const noexcept override {
        for (;;) {
            uint8_t c = *src++;
            if (c == '"') return dst;
            if (c != '\\') {
                *dst++ = c;
                continue;
            }
            switch (*src++) {
                case '"': *dst++ = '"'; break;
                case '\\': *dst++ = '\\'; break;
                case '/': *dst++ = '/'; break;
                case 'b': *dst++ = '\b'; break;
                case 'f': *dst++ = '\f'; break;
                case 'n': *dst++ = '\n'; break;
                case 'r': *dst++ = '\r'; break;
                case 't': *dst++ = '\t'; break;
                case 'u': {
                    uint32_t code = 0;
                    if (!Hex4(src, code)) return nullptr;
                    src += 4;
                    if (code >= 0xDC00 && code <= 0xDFFF) return nullptr;
                    if (code >= 0xD800 && code <= 0xDBFF) {
                        uint32_t low = 0;
                        if (src[0] != '\\' || src[1] != 'u' || !Hex4(src + 2, low) || low < 0xDC00 || low > 0xDFFF)
                            return nullptr;
                        src += 6;
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    }
                    dst = PutUtf8(code, dst);
                    break;
                }
                default:
                    return nullptr;
            }
        }
    }

    error_code set_capacity(size_t capacity) noexcept override {
        // Every byte may start a token; the On-Demand front end reads three entries past the last.
        structural_indexes.reset(new (std::nothrow) uint32_t[capacity + 8]);
        if (!structural_indexes) return MEMALLOC;
        _capacity = capacity;
        return SUCCESS;
    }
    error_code set_max_depth(size_t max_depth) noexcept override {
        _max_depth = max_depth;
        return SUCCESS;
    }

    // Records the place of every bracket, brace, colon and comma, every opening quote and the first
    // byte of every other token (numbers and the words true, false and null).
    error_code stage1(const uint8_t* buf, size_t len, stage1_mode) noexcept override {
        if (len > _capacity) return CAPACITY;
        uint32_t* out = structural_indexes.get();
        uint32_t n = 0;
        bool inString = false, escaped = false, inWord = false, controlInString = false;
        for (size_t i = 0; i < len; i++) {
            uint8_t c = buf[i];
            if (inString) {
                if (escaped) escaped = false;
                else if (c == '\\') escaped = true;
                else if (c == '"') inString = false;
                else if (c < 0x20) controlInString = true;
                continue;
            }
            switch (c) {
                case '{': case '}': case '[': case ']': case ':': case ',':
                    out[n++] = static_cast<uint32_t>(i);
                    inWord = false;
                    break;
                case ' ': case '\t': case '\n': case '\r':
                    inWord = false;
                    break;
                case '"':
                    out[n++] = static_cast<uint32_t>(i);
                    inString = true;
                    inWord = false;
                    break;
                default:
                    if (!inWord) out[n++] = static_cast<uint32_t>(i);
                    inWord = true;
                    break;
            }
        }
        if (!ValidUtf8(buf, len)) return UTF8_ERROR;
        if (inString) return UNCLOSED_STRING;
        if (controlInString) return UNESCAPED_CHARS;
        if (n == 0) return EMPTY;
        out[n] = static_cast<uint32_t>(len);
        out[n + 1] = static_cast<uint32_t>(len);
        out[n + 2] = 0;
        n_structural_indexes = n;
        next_structural_index = 0;
        return SUCCESS;
    }
};

class ScalarImplementation final : public implementation {
public:
    ScalarImplementation() : implementation("scalar", "byte-at-a-time scan", 0) {}

    error_code create_dom_parser_implementation(size_t capacity, size_t max_depth,
                                                std::unique_ptr<internal::dom_parser_implementation>& dst) const
        noexcept override {
        dst.reset(new (std::nothrow) ScalarParser());
        if (!dst) return MEMALLOC;
        if (auto e = dst->set_capacity(capacity)) return e;
        return dst->set_max_depth(max_depth);
    }
    error_code minify(const uint8_t*, size_t, uint8_t*, size_t&) const noexcept override {
        return UNSUPPORTED_ARCHITECTURE;
    }
    bool validate_utf8(const char* buf, size_t len) const noexcept override {
        return ValidUtf8(reinterpret_cast<const uint8_t*>(buf), len);
    }
};

}  // namespace

internal::atomic_ptr<const implementation>& get_active_implementation() {
    static const ScalarImplementation scalar;
    static internal::atomic_ptr<const implementation> active(&scalar);
    return active;
}

namespace internal {

// The rare numbers the header's fast paths leave undecided; the number ends at the first byte that
// cannot belong to one.
double from_chars(const char* first, const char* end) noexcept {
    const char* last = first;
    while (last != end && (std::isdigit(static_cast<unsigned char>(*last)) || *last == '-' || *last == '+' ||
                           *last == '.' || *last == 'e' || *last == 'E'))
        last++;
    double value = 0;
    auto result = std::from_chars(first, last, value);
    if (result.ec == std::errc::result_out_of_range) {
        // As strtod: too large is infinite (the caller refuses it), too small is zero.
        bool negative = first != last && *first == '-';
        bool tiny = false;
        for (const char* p = first; p != last; p++)
            if ((*p == 'e' || *p == 'E') && p + 1 != last && p[1] == '-') tiny = true;
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        if (negative) value = -value;
    }
    return value;
}

double from_chars(const char* first) noexcept { return from_chars(first, nullptr); }

}  // namespace internal

}  // namespace simdjson
