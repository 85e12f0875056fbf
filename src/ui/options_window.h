#pragma once
// The Options window: "Always on top" and "Large Fonts", both used at the next start. It shows and
// edits the settings record that the settings file is read into and written from.

#include <QCheckBox>
#include <QWidget>
#include <functional>

#include "ui/settings_file.h"

namespace corvane::ui {

class OptionsWindow final : public QWidget {
public:
    // updateIni writes the settings file; showHelp shows a help topic. Closing the window, by its
    // "Close" button or its own close control, enables owner again and keeps the values.
    OptionsWindow(Settings& settings, QWidget* owner, std::function<void()> updateIni,
                  std::function<void(int topic)> showHelp);

    // Shows the window with the record's current values.
    void Open();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowValues();

    Settings& settings_;
    QWidget* owner_;
    QCheckBox* AlwaysOnTop_;
    QCheckBox* chkLargeFonts_;
};

}  // namespace corvane::ui
