#pragma once
// Names of files and folders are UTF-8 text everywhere inside the program. They become the
// system's own form only here, at the call that hands them to the file system: on Windows as
// UTF-16 for the wide API (a narrow name would be read in the ANSI code page, which cannot hold
// most names and turns UTF-8 into something else), elsewhere as the bytes they are.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace corvane::text {

// The system's path for a UTF-8 name.
std::filesystem::path PathFromUtf8(std::string_view utf8);

// A path's name as UTF-8, with the system's own separators.
std::string Utf8FromPath(const std::filesystem::path& path);

// std::fopen for a UTF-8 name; null with errno set when it cannot be opened.
std::FILE* OpenFile(std::string_view utf8, const char* mode);

}  // namespace corvane::text
