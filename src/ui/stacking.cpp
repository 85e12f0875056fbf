#include "ui/stacking.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace corvane::ui {

void OwnBy(QWidget* window, QWidget* owner, WindowSizing sizing) {
    // The dialog type is what makes the platform write the transient-for hint; a plain window
    // would drop it.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    flags |= sizing == WindowSizing::Fixed ? Qt::MSWindowsFixedSizeDialogHint : Qt::WindowMaximizeButtonHint;
    window->setWindowFlags(flags);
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

QRect PlaceInside(QSize wanted, QMargins frame, QRect over, QRect area) {
    const int frameW = frame.left() + frame.right(), frameH = frame.top() + frame.bottom();
    const int width = std::max(1, std::min(wanted.width(), area.width() * 9 / 10 - frameW));
    const int height = std::max(1, std::min(wanted.height(), area.height() * 9 / 10 - frameH));
    QRect outer(0, 0, width + frameW, height + frameH);
    outer.moveCenter(over.center());
    outer.moveLeft(std::clamp(outer.left(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())));
    outer.moveTop(std::clamp(outer.top(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
    return outer.marginsRemoved(frame);
}

void ShowInsideWorkArea(QWidget* window, QWidget* owner, QSize wanted) {
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), wanted);
    // The owner's frame is the one the window manager will give this window too; a window of its
    // own has none to go by before it is shown, so a title bar's worth is allowed for.
    QMargins frame(4, 28, 4, 4);
    QRect over = area;
    if (owner && owner->isVisible()) {
        const QRect outer = owner->window()->frameGeometry(), inner = owner->window()->geometry();
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
        over = outer;
    }
    // The geometry without the frame: a position given with the frame is taken as the client's
    // on X11 for a window whose native window exists before it is shown (OwnBy makes it so).
    window->setGeometry(PlaceInside(wanted, frame, over, area));
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace corvane::ui
