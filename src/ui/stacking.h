#pragma once
// How the program's smaller windows sit above the window they belong to.

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace corvane::ui {

enum class WindowSizing { Fixed, Resizable };

// Makes window a dialog owned by owner: the window manager keeps it above owner (also when owner
// stays on top of all others) and the window carries owner as its transient-for hint. It is not
// made owner's Qt child, because a child of a disabled window is disabled with it. A fixed window
// has a title and a close button only; a resizable one can also be maximised.
void OwnBy(QWidget* window, QWidget* owner, WindowSizing sizing = WindowSizing::Fixed);

// Shows window over the middle of its owner's window, raised and active.
void ShowAbove(QWidget* window, QWidget* owner);

// Where a window of `wanted` size (without its frame) goes: over the middle of `over`, shrunk to
// at most nine tenths of `area` (the screen's work area) with its frame, and moved until frame and
// all lie inside `area`. Returns the window's geometry without the frame.
QRect PlaceInside(QSize wanted, QMargins frame, QRect over, QRect area);

// Sizes and shows a resizable window inside the work area of its owner's screen (the primary
// screen without an owner), over the middle of the owner, raised and active.
void ShowInsideWorkArea(QWidget* window, QWidget* owner, QSize wanted);

}  // namespace corvane::ui
