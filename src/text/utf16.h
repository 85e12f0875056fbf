#pragma once
// UTF-8 text as UTF-16 and back, for the places where text crosses into the wide Windows API or
// the host's automation strings. Text that is not well formed never fails: each ill-formed UTF-8
// sequence (an invalid byte, a character cut short, an overlong or surrogate form) and each lone
// surrogate becomes U+FFFD, as the system's own conversion does.

#include <string>
#include <string_view>

namespace corvane::text {

std::u16string Utf16(std::string_view utf8);
std::string Utf8(std::u16string_view utf16);

#ifdef _WIN32
// On Windows wchar_t is the UTF-16 code unit of the wide API.
std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);
#endif

}  // namespace corvane::text
