#include "window/captions.h"

#include <cctype>
#include <stdexcept>

namespace corvane::window {

namespace {

using W = CaptionWindow;

// The option buttons of the units take none: every letter of "mm", "thou" and "inch" is taken,
// and the arrow keys move between them once Tab has reached the group.
constexpr Caption kCaptions[] = {
    {W::Main, "cmdStartProcessing", "&Start Processing"},
    {W::Main, "cmdClose", "&Close"},
    {W::Main, "cmdOptions", "&Options"},
    {W::Main, "cmdAbout", "&About"},
    {W::Main, "cmdHelp", "&Help"},
    {W::Main, "cmdPreview", "Pre&view"},
    {W::Main, "cmdOpenSnapshot", "O&pen snapshot..."},
    {W::Main, "cmdBrowseDesign", "&Browse"},
    {W::Main, "cmdBrowseLibrary", "Bro&wse"},
    {W::Main, "cmdBrowseReport", "Brows&e"},
    {W::Main, "chkAutoGen", "Auto&gen component shapes"},
    {W::Main, "chkDefaultHeight", "Add &default value .."},
    {W::Main, "chkExcludeHoleParts", "Parts with 'Ho&le' attribute"},
    {W::Main, "chkExcludeNames", "&Name stems"},
    {W::Main, "chkOutputDrilledHoles", "O&utput Holes"},
    {W::Main, "chkExportPins", "+ P&ins"},
    {W::Main, "blnSinglePinCompToHole", "Single Pin Comp's &to Holes"},
    {W::Main, "chkExportIDFReport", "&Report"},
    {W::Main, "chkStrictIdf", "ID&F strict"},
    {W::Main, "chkOmitProperties", "Omit propert&y lines"},
    {W::Main, "chkStepModel", "&3D model (STEP)"},
    {W::Main, "lblMin", "&Min"},
    {W::Main, "lblMax", "Ma&x"},
    {W::Main, "lblThickness", "Thic&kness"},
    {W::Options, "AlwaysOnTop", "&Always on top"},
    {W::Options, "chkLargeFonts", "&Large Fonts"},
    {W::Options, "cmdUpdateIni", "&Update INI File"},
    {W::Options, "cmdClose", "&Close"},
    {W::Options, "cmdHelp", "&Help"},
    {W::About, "cmdHelp", "&Help"},
    {W::About, "cmdClose", "&Close"},
    {W::Info, "cmdClose", "&Close"},
};

}  // namespace

std::span<const Caption> Captions() { return kCaptions; }

std::string_view CaptionText(CaptionWindow window, std::string_view name) {
    for (const Caption& caption : kCaptions)
        if (caption.window == window && caption.name == name) return caption.text;
    throw std::out_of_range("no caption for " + std::string(name));
}

char AccessKey(std::string_view text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] != '&') return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
        ++i;  // "&&" is a plain "&"
    }
    return 0;
}

std::string PlainText(std::string_view text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        plain += text[i];
    }
    return plain;
}

}  // namespace corvane::window
