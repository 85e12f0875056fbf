#pragma once
// How the program's smaller windows sit above the window they belong to.

#include <QWidget>

namespace corvane::ui {

// Makes window a dialog owned by owner: the window manager keeps it above owner (also when owner
// stays on top of all others) and the window carries owner as its transient-for hint. It is not
// made owner's Qt child, because a child of a disabled window is disabled with it.
void OwnBy(QWidget* window, QWidget* owner);

// Shows window over the middle of its owner's window, raised and active.
void ShowAbove(QWidget* window, QWidget* owner);

}  // namespace corvane::ui
