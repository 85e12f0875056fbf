#include "ui/window_keys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace corvane::ui {

namespace {

// Takes the keys a child of the window left unused as they come up to the window: a filter on the
// window rather than a shortcut, so that the keys work whether or not the system has made the
// window the active one yet.
class DialogKeys : public QObject {
public:
    DialogKeys(QWidget* window, QPushButton* defaultButton)
        : QObject(window), window_(window), defaultButton_(defaultButton) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & ~Qt::KeypadModifier) return false;
        if (key->key() == Qt::Key_Escape) {
            window_->close();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            auto* focused = qobject_cast<QPushButton*>(window_->focusWidget());
            QPushButton* button = focused && focused->isEnabled() ? focused : defaultButton_;
            if (button && button->isEnabled()) button->click();
            return true;
        }
        return false;
    }

private:
    QWidget* window_;
    QPushButton* defaultButton_;
};

}  // namespace

QString Caption(window::CaptionWindow captionWindow, const char* name) {
    const std::string_view text = window::CaptionText(captionWindow, name);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void GiveDialogKeys(QWidget* window, QPushButton* defaultButton) {
    for (QPushButton* button : window->findChildren<QPushButton*>()) button->setAutoDefault(true);
    defaultButton->setDefault(true);
    window->installEventFilter(new DialogKeys(window, defaultButton));
}

}  // namespace corvane::ui
