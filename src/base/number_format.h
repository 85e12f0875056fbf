#pragma once
// How numbers become text and text becomes numbers in every output file. None of these touch the
// process locale: the decimal separator is always passed in.

#include <cstdint>
#include <string>
#include <string_view>

#include "design/design_model.h"

namespace corvane::base {

// At most 15 significant digits, no trailing zeros, no separator for whole values; exponent form
// (1E+15, 1.5E-07) when the decimal exponent is below -4 or 15 and above. A negative zero is 0.
std::string GeneralForm(double value, char separator);

// The number-as-text form: the general form, "-" for negative values, "0" before the separator
// below 1 (0.5, -0.25).
inline std::string NumberText(double value, char separator) { return GeneralForm(value, separator); }
// The number-as-text form as a writer puts it into a field: with replaceCommas (the writer's
// option for target systems that read only ".") every "," becomes ".".
std::string NumberText(double value, char separator, bool replaceCommas);

// The number-item form: a sign position (space or "-"), the magnitude in the general form without
// a zero before the separator below 1, and one trailing space: " 0 ", " .5 ", "-12.5 ".
std::string NumberItem(double value, char separator);

// The general reading: the user's decimal separator, surrounding spaces allowed, fails (returns
// false) on text that is no number. Text that holds no user separator takes "." instead.
bool GeneralRead(std::string_view text, char separator, double& out);
// The general reading of a host variant: a number is itself, a text is read as above.
bool GeneralReadVariant(const design::Variant& value, char separator, double& out);

// The lenient reading: "." as separator whatever the locale, spaces skipped, reads as far as the
// text forms a number, 0 when nothing can be read ("12.5mm" gives 12.5, "abc" gives 0).
double LenientRead(std::string_view text);

// A host variant as text: a text as it is, a number in the general form with the user's separator.
std::string VariantText(const design::Variant& value, char separator);

// Rounds to the nearest integer, halves to the even neighbour (90.5 gives 90, 91.5 gives 92).
// Throws SectionStop when the result does not fit in 16 bits.
int16_t RoundToInt16(double value);

// Every "," becomes "."; the length is kept.
std::string ReplaceCommas(std::string text);
// Every " " becomes "_"; the length is kept.
std::string ReplaceSpaces(std::string text);
// A control character: codes 0 to 31 and 127.
inline bool IsControlChar(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code < 32 || code == 127;
}
// Every control character becomes a space; returns whether any did. A line break or NUL inside a
// name or value would end an IDF record early or start a forged one.
bool ReplaceControlChars(std::string& text);
// ReplaceControlChars, and every double quote becomes a single quote, since a quote inside a name
// would end its quoted field. Returns whether anything changed.
bool CleanName(std::string& name);

// Case-insensitive comparisons of names and keywords (ASCII letters).
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool ContainsNoCase(std::string_view text, std::string_view part);
std::string ToUpperAscii(std::string_view text);

}  // namespace corvane::base
