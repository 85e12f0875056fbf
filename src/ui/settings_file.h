#pragma once
// The settings file "quadrill.ini" in the program's directory. Plain file handling, no windows, so
// the command line reads the same file.

#include <cstdint>
#include <string>

#include "run/regional.h"
#include "run/user_interaction.h"

namespace corvane::ui {

struct Settings {
    int16_t AlwaysOnTop = 1;     // 0, 1, or 2 for the grey third state
    int16_t chkLargeFonts = 1;
    bool AllSheets = false;
    std::string DefaultEditor = "Text1";
    bool KeepOnTop = false;
    std::string IDFHeightAttribName;
    bool RegionalSetting = false;
    std::string IDFCompSeparator;
};

// programDirectory + "/quadrill.ini".
std::string SettingsFilePath(const std::string& programDirectory);

// Writes the twelve lines (through a temporary file renamed over the old one). Shows the
// first-run message when the file did not exist and the access error box on failure.
bool WriteSettings(Settings& settings, const std::string& path, run::UserInteraction& ui,
                   const run::Regional& regional);

// Reads the file; when it is missing and createWhenMissing is set, writes it first. Shows the
// read error box on a bad line (values before it are kept). Returns false on any failure.
bool ReadSettings(Settings& settings, const std::string& path, run::UserInteraction& ui,
                  const run::Regional& regional, bool createWhenMissing = true);

}  // namespace corvane::ui
