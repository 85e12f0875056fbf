#pragma once
// The hidden holder of the program version, the About window and the maker's information window.

#include <QLabel>
#include <QWidget>
#include <memory>

#include "window/main_window_model.h"

namespace corvane::ui {

// Never shown: its version label is the program version that the window titles, the About window,
// the settings file and the file headers carry.
class First final : public QWidget {
public:
    First();
    QString Version() const { return lblVersion_->text(); }

private:
    QLabel* lblVersion_;
};

// "Drisko Info": the maker's other offerings. Not modal; "Close" hides it.
class InfoWindow final : public QWidget {
public:
    explicit InfoWindow(window::MainWindowModel& model);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    window::MainWindowModel& model_;
};

// "About the Corvane Cadstar to IDF Translator", owned by the main window. Its events go to the
// window model, which disables and enables the main window around it.
class AboutWindow final : public QWidget {
public:
    AboutWindow(window::MainWindowModel& model, QWidget* owner, const First& first);
    ~AboutWindow() override;

    // The information window, created (owned by this window) when create is set and it does not
    // exist yet; kept afterwards.
    InfoWindow* Info(bool create = false);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    window::MainWindowModel& model_;
    std::unique_ptr<InfoWindow> info_;
};

}  // namespace corvane::ui
