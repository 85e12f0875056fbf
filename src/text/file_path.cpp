#include "text/file_path.h"

#include "text/utf16.h"

#ifdef _WIN32
#include <wchar.h>
#endif

namespace corvane::text {

#ifdef _WIN32
std::filesystem::path PathFromUtf8(std::string_view utf8) { return std::filesystem::path(Wide(utf8)); }

std::string Utf8FromPath(const std::filesystem::path& path) { return Utf8(std::wstring_view(path.native())); }

std::FILE* OpenFile(std::string_view utf8, const char* mode) {
    const std::string narrowMode(mode);
    return _wfopen(Wide(utf8).c_str(), std::wstring(narrowMode.begin(), narrowMode.end()).c_str());
}
#else
// A name here is bytes: one that is no UTF-8 (written under another locale) still opens.
std::filesystem::path PathFromUtf8(std::string_view utf8) { return std::filesystem::path(std::string(utf8)); }

std::string Utf8FromPath(const std::filesystem::path& path) { return path.native(); }

std::FILE* OpenFile(std::string_view utf8, const char* mode) { return std::fopen(std::string(utf8).c_str(), mode); }
#endif

}  // namespace corvane::text
