#include <gtest/gtest.h>

#include <string>

#include "text/utf16.h"

namespace corvane::text {
namespace {

// Written with escapes: a hex escape runs on over every hex digit, so a literal that continues
// after one is split into two.
struct BothWays {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

const BothWays kWellFormed[] = {
    {"empty", "", u""},
    {"ASCII", "Board-1 (top)", u"Board-1 (top)"},
    {"NUL inside", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    {"two bytes", "H\xC3\xB6he \xC3\x9F", u"H\x00F6he \x00DF"},
    {"three bytes", "\xE2\x82\xAC 5 \xE5\x9F\xBA", u"\x20AC 5 \x57FA"},
    {"highest of three bytes", "\xEF\xBF\xBF", u"\xFFFF"},
    {"four bytes: a surrogate pair", "\xF0\x9D\x84\x9E", u"\xD834\xDD1E"},
    {"highest character", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
};

TEST(Utf16, WellFormedTextGoesBothWaysUnchanged) {
    for (const BothWays& row : kWellFormed) {
        EXPECT_EQ(Utf16(row.utf8), row.utf16) << row.name;
        EXPECT_EQ(Utf8(row.utf16), row.utf8) << row.name;
#ifdef _WIN32
        EXPECT_EQ(Wide(row.utf8), std::wstring(row.utf16.begin(), row.utf16.end())) << row.name;
        EXPECT_EQ(Utf8(std::wstring(row.utf16.begin(), row.utf16.end())), row.utf8) << row.name;
#endif
    }
}

// One U+FFFD for each ill-formed part; the byte that cannot continue a sequence starts the next.
TEST(Utf16, IllFormedUtf8BecomesTheReplacementCharacter) {
    const BothWays rows[] = {
        {"invalid byte", "a\xFF" "b", u"a\xFFFD" u"b"},
        {"lone following byte", "\x80" "a", u"\xFFFD" u"a"},
        {"cut short at the end", "a\xE2\x82", u"a\xFFFD"},
        {"cut short before ASCII", "\xE2\x82" "A", u"\xFFFD" u"A"},
        {"cut short before a lead byte", "\xF0\x9D\xC3\xB6", u"\xFFFD\x00F6"},
        {"overlong form", "\xC0\xAF", u"\xFFFD\xFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", u"\xFFFD\xFFFD\xFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
    };
    for (const BothWays& row : rows) {
        EXPECT_EQ(Utf16(row.utf8), row.utf16) << row.name;
#ifdef _WIN32
        EXPECT_EQ(Wide(row.utf8), std::wstring(row.utf16.begin(), row.utf16.end())) << row.name;
#endif
    }
}

TEST(Utf16, LoneSurrogatesBecomeTheReplacementCharacter) {
    const BothWays rows[] = {
        {"high surrogate at the end", "a\xEF\xBF\xBD", u"a\xD800"},
        {"high surrogate before another unit", "\xEF\xBF\xBD" "A", u"\xD800" u"A"},
        {"low surrogate alone", "\xEF\xBF\xBD" "b", u"\xDC00" u"b"},
        {"pair in the wrong order", "\xEF\xBF\xBD\xEF\xBF\xBD", u"\xDC00\xD800"},
        {"two high surrogates, then a low one", "\xEF\xBF\xBD\xF0\x90\x80\x80", u"\xD800\xD800\xDC00"},
    };
    for (const BothWays& row : rows) {
        EXPECT_EQ(Utf8(row.utf16), row.utf8) << row.name;
#ifdef _WIN32
        EXPECT_EQ(Utf8(std::wstring(row.utf16.begin(), row.utf16.end())), row.utf8) << row.name;
#endif
    }
}

}  // namespace
}  // namespace corvane::text
