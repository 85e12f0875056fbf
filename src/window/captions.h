#pragma once
// The captions of the buttons, boxes and labels of the main window, Options, About and the
// information window, each with its access key marked by "&" (Alt and the letter). Both windows
// take them from here, so the keys are the same in the Qt and the native window, and each key is
// used once in its window.

#include <span>
#include <string>
#include <string_view>

namespace corvane::window {

enum class CaptionWindow { Main, Options, About, Info };

struct Caption {
    CaptionWindow window;
    std::string_view name;  // the control's name as the windows give it: cmdStartProcessing, chkAutoGen
    std::string_view text;  // "&" before the access key; "&&" stands for a plain "&"
};

// Every caption of every window.
std::span<const Caption> Captions();

// The caption of the control of that name in that window; throws std::out_of_range for a name the
// table does not hold, so that a misspelt name fails the first time the window is built.
std::string_view CaptionText(CaptionWindow window, std::string_view name);

// The access key of a caption, upper case; 0 when it has none.
char AccessKey(std::string_view text);

// The caption as it reads, without its "&" marks.
std::string PlainText(std::string_view text);

}  // namespace corvane::window
