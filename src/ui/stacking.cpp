#include "ui/stacking.h"

#include <QScreen>
#include <QWindow>

namespace corvane::ui {

void OwnBy(QWidget* window, QWidget* owner) {
    // The dialog type is what makes the platform write the transient-for hint; a plain window
    // would drop it. Fixed in size, so a title and a close button only.
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint);
    window->winId();
    owner->winId();
    window->windowHandle()->setTransientParent(owner->window()->windowHandle());
}

void ShowAbove(QWidget* window, QWidget* owner) {
    const QRect over = owner->window()->frameGeometry();
    QPoint topLeft = over.center() - QPoint(window->width() / 2, window->height() / 2);
    if (const QScreen* screen = owner->screen()) {
        const QRect area = screen->availableGeometry();
        topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() - window->width())));
        topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() - window->height())));
    }
    window->move(topLeft);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace corvane::ui
