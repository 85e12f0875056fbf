#include "ui/settings_file.h"

namespace corvane::ui {

std::string SettingsFilePath(const std::string& programDirectory) { return programDirectory + "/quadrill.ini"; }

bool WriteSettings(Settings&, const std::string&, run::UserInteraction&, const run::Regional&) { return false; }

bool ReadSettings(Settings&, const std::string&, run::UserInteraction&, const run::Regional&, bool) { return false; }

}  // namespace corvane::ui
