#pragma once
// The settings file "quadrill.ini" in the program's directory. Plain file handling, no windows, so
// the command line reads the same file.

#include <cstdint>
#include <string>

#include "base/export_context_fwd.h"
#include "base/regional.h"
#include "base/user_interaction.h"

namespace corvane::settings {

// The Options window's controls and the program-wide values the file carries. The window shows
// and edits this record; its start values are the controls' initial values.
struct Settings {
    int16_t AlwaysOnTop = 1;     // 0, 1, or 2 for the grey third state
    int16_t chkLargeFonts = 1;   // 0, 1, or 2 for the grey third state
    bool AllSheets = false;
    std::string DefaultEditor = "Text1";
    bool KeepOnTop = false;      // read from the file only: "Always on top" acts at the next start
    std::string IDFHeightAttribName;
    bool RegionalSetting = false;
    std::string IDFCompSeparator;
    // The main window's "IDF strict" box, the line after the twelve; a file without it reads as 0.
    int16_t IDFStrict = 0;
    // The main window's "Omit property lines" box, the line after IDFStrict=; a file without it
    // reads as 0.
    int16_t IDFOmitProperties = 0;
    // The main window's "3D model (STEP)" box, the line after IDFOmitProperties=; a file without it
    // reads as 0.
    int16_t IDFStepModel = 0;
};

// programDirectory + "/quadrill.ini".
std::string SettingsFilePath(const std::string& programDirectory);

// What an export takes from the file, for the window and the command line alike: the height
// attribute name (the window's field starts with it; "height" when the file gives none, which the
// settings then keep and write) and the separator between footprint names.
void ApplySettings(Settings& settings, base::ExportOptions& options);

// The "Large Fonts" rule: a Large Fonts box that becomes checked unchecks "Always on top" and
// clears KeepOnTop. Applies to clicks in the Options window and to values read from the file.
void LargeFontsChanged(Settings& settings);

// Writes the twelve lines and the IDF strict, omit-properties and STEP model lines after them, the way every output goes
// (base/file_output: a failure leaves the previous file in place). Shows the first-run message
// when the file did not exist and the access error box, ending with the system's reason, on
// failure. An empty IDFCompSeparator becomes "&" first.
bool WriteSettings(Settings& settings, const std::string& path, base::UserInteraction& ui,
                   const base::Regional& regional);

// Reads the file; when it is missing and createWhenMissing is set, writes it first (a missing file
// without createWhenMissing returns false without a message). Shows the read error box on a line
// that cannot be read or converted; the values before it are kept. Returns false on any failure.
bool ReadSettings(Settings& settings, const std::string& path, base::UserInteraction& ui,
                  const base::Regional& regional, bool createWhenMissing = true);

}  // namespace corvane::settings
