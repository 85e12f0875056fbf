#pragma once
// The model's texts are UTF-8; the wide Windows API takes UTF-16.

#include <windows.h>

#include <string>

#include "text/utf16.h"

namespace corvane::win32ui {

using text::Utf8;
using text::Wide;

inline std::string WindowText(HWND hwnd) {
    const int n = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    GetWindowTextW(hwnd, text.data(), n + 1);
    text.resize(static_cast<size_t>(n));
    return Utf8(text);
}

}  // namespace corvane::win32ui
