#include "settings/settings_file.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "base/export_options.h"
#include "base/file_output.h"
#include "base/number_format.h"
#include "text/file_path.h"

namespace corvane::settings {

namespace {

constexpr const char* kAccessTitle = "File Access Error";

const char* const kFirstRunText =
    "Creating new INI file\r\r"
    "Please select the Options button and set up program settings the first time\r\r"
    "If your screen resolution is set up to use Large Fonts please check the 'Large Fonts' option\r\r"
    "When you have finished setting up Options please press 'Update INI File' button then\r"
    " restart the application to confirm your new settings";

bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(text::PathFromUtf8(path), ec);
}

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

std::string SettingsText(const Settings& s, const base::Regional& regional) {
    const base::DateTime now = regional.Now();
    std::vector<std::string> lines = {
        std::string("Control file for Cadstar - IDF Translator version ") + base::kProgramVersion,
        "Last updated at " + regional.LongTime(now) + " on " + regional.ShortDate(now),
        "",
        "[Settings]",
        "Editor=" + s.DefaultEditor,
        std::string("AlwaysOnTop=").append(std::to_string(s.AlwaysOnTop)),
        std::string("AllSheets=") + TrueFalse(s.AllSheets),
        std::string("LargeFonts=").append(std::to_string(s.chkLargeFonts)),
        "IDFHeightAttribName=" + s.IDFHeightAttribName,
        std::string("RegionalSetting=") + TrueFalse(s.RegionalSetting),
        "IDFCompSeparator=" + s.IDFCompSeparator,
        "",
        // A later setting goes after the twelve lines older readers know.
        std::string("IDFStrict=").append(std::to_string(s.IDFStrict == 1 ? 1 : 0)),
        std::string("IDFOmitProperties=").append(std::to_string(s.IDFOmitProperties == 1 ? 1 : 0)),
        std::string("IDFStepModel=").append(std::to_string(s.IDFStepModel == 1 ? 1 : 0)),
    };
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

// Splits at CR LF, at a lone CR or at a lone LF, so a file edited by hand on any system reads the
// same; a last line without a line end is kept.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string current;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(current);
            current.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) lines.push_back(current);
    return lines;
}

// A check box value from the last character of its line: 0, 1 or 2 (grey); anything else is a
// value the box cannot take.
bool CheckBoxValue(std::string_view line, int16_t& value) {
    char last = line.empty() ? '\0' : line.back();
    if (last < '0' || last > '2') return false;
    value = static_cast<int16_t>(last - '0');
    return true;
}

// The word True or False in any letter case, or a number that is true when not zero.
bool BooleanValue(std::string_view text, char separator, bool& value) {
    size_t first = text.find_first_not_of(' ');
    size_t last = text.find_last_not_of(' ');
    std::string_view word = first == std::string_view::npos ? std::string_view() : text.substr(first, last - first + 1);
    if (base::EqualsNoCase(word, "True")) {
        value = true;
        return true;
    }
    if (base::EqualsNoCase(word, "False")) {
        value = false;
        return true;
    }
    double number = 0;
    if (!base::GeneralRead(word, separator, number)) return false;
    value = number != 0;
    return true;
}

bool StartsWith(std::string_view line, std::string_view key) { return line.substr(0, key.size()) == key; }

// Applies one line; returns false when its value cannot be converted.
bool ApplyLine(Settings& s, std::string_view line, char separator) {
    auto valueAfter = [&](std::string_view key) { return std::string(line.substr(key.size())); };
    if (StartsWith(line, "Editor=")) return true;  // the written line always comes from DefaultEditor
    if (StartsWith(line, "AlwaysOnTop=")) {
        if (!CheckBoxValue(line, s.AlwaysOnTop)) return false;
        s.KeepOnTop = line.back() == '1';
        return true;
    }
    if (StartsWith(line, "AllSheets=")) return BooleanValue(line.substr(10), separator, s.AllSheets);
    if (StartsWith(line, "LargeFonts=")) {
        int16_t before = s.chkLargeFonts;
        if (!CheckBoxValue(line, s.chkLargeFonts)) return false;
        // Setting the box from the file acts like a click on it.
        if (s.chkLargeFonts != before) LargeFontsChanged(s);
        return true;
    }
    if (StartsWith(line, "IDFHeightAttribName=")) {
        s.IDFHeightAttribName = valueAfter("IDFHeightAttribName=");
        return true;
    }
    if (StartsWith(line, "RegionalSetting=")) return BooleanValue(line.substr(16), separator, s.RegionalSetting);
    if (StartsWith(line, "IDFStrict=")) return CheckBoxValue(line, s.IDFStrict);
    if (StartsWith(line, "IDFOmitProperties=")) return CheckBoxValue(line, s.IDFOmitProperties);
    if (StartsWith(line, "IDFStepModel=")) return CheckBoxValue(line, s.IDFStepModel);
    if (StartsWith(line, "IDFCompSeparator=")) {
        s.IDFCompSeparator = valueAfter("IDFCompSeparator=");
        return true;
    }
    return true;  // title lines, "[Settings]" and anything unknown
}

}  // namespace

std::string SettingsFilePath(const std::string& programDirectory) { return programDirectory + "/quadrill.ini"; }

void ApplySettings(Settings& settings, base::ExportOptions& options) {
    if (settings.IDFHeightAttribName.empty()) settings.IDFHeightAttribName = "height";
    options.HeightAttribName = settings.IDFHeightAttribName;
    options.IDFHeightAttribName = settings.IDFHeightAttribName;
    options.IDFCompSeparator = settings.IDFCompSeparator;
}

void LargeFontsChanged(Settings& settings) {
    if (settings.chkLargeFonts != 1) return;
    settings.AlwaysOnTop = 0;
    settings.KeepOnTop = false;
}

bool WriteSettings(Settings& settings, const std::string& path, base::UserInteraction& ui,
                   const base::Regional& regional) {
    if (!FileExists(path))
        ui.MessageBox(kFirstRunText, "Create INI File", base::MsgIcon::Information, base::MsgButtons::Ok);
    if (settings.IDFCompSeparator.empty()) settings.IDFCompSeparator.assign(1, '&');
    // Replaced whole or not at all: the old file stays until the new one is complete.
    int error = 0;
    if (base::WriteWholeFile(path, SettingsText(settings, regional), error)) return true;
    ui.MessageBox("The INI file cannot be updated, please check that you have access rights\rto save / edit " + path +
                      "\r" + base::SystemReason(error),
                  kAccessTitle, base::MsgIcon::Critical, base::MsgButtons::Ok);
    return false;
}

bool ReadSettings(Settings& settings, const std::string& path, base::UserInteraction& ui,
                  const base::Regional& regional, bool createWhenMissing) {
    if (!FileExists(path)) {
        if (!createWhenMissing) return false;
        // A failed write has shown its own box; the read below then fails on the missing file.
        WriteSettings(settings, path, ui, regional);
    }
    auto readError = [&] {
        ui.MessageBox("An error occurred reading the INI file", kAccessTitle, base::MsgIcon::Information,
                      base::MsgButtons::Ok);
        return false;
    };
    std::ifstream in(text::PathFromUtf8(path), std::ios::binary);
    if (!in) return readError();
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) return readError();
    for (const std::string& line : SplitLines(content.str()))
        if (!ApplyLine(settings, line, regional.DecimalSeparator())) return readError();
    return true;
}

}  // namespace corvane::settings
