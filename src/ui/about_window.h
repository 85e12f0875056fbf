#pragma once
// The hidden holder of the program version, the About window and the maker's information window.

#include <QLabel>
#include <QWidget>
#include <functional>
#include <memory>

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
    InfoWindow();
};

// "About the Corvane Cadstar to IDF Translator". The main window disables itself before showing
// it; closing it, by its button or its own close control, enables the main window again.
class AboutWindow final : public QWidget {
public:
    AboutWindow(QWidget* owner, const First& first, std::function<void(int topic)> showHelp);
    ~AboutWindow() override;

    void ShowInfo();
    InfoWindow* Info() const { return info_.get(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* owner_;
    std::function<void(int)> showHelp_;
    std::unique_ptr<InfoWindow> info_;  // created when first shown, kept afterwards
};

}  // namespace corvane::ui
