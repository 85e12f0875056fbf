#pragma once
// The Options window: "Always on top" and "Large Fonts", both used at the next start. It shows the
// values the window model gives it and passes clicks back.

#include <QCheckBox>
#include <QWidget>

#include "window/main_window_model.h"

namespace corvane::ui {

class OptionsWindow final : public QWidget {
public:
    // Owned by owner, above which it shows.
    OptionsWindow(window::MainWindowModel& model, QWidget* owner);

    void ShowValue(window::OptionBox box, int16_t value);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    window::MainWindowModel& model_;
    QCheckBox* AlwaysOnTop_;
    QCheckBox* chkLargeFonts_;
};

}  // namespace corvane::ui
