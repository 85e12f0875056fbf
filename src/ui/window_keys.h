#pragma once
// The keys of the program's windows: captions with their access keys, as window/captions.h gives
// them to both windows, and Enter and Escape in the small windows (Options, About, the information
// window), which are windows of their own rather than Qt dialogs and so get neither key from Qt.

#include <QString>

#include "window/captions.h"

class QPushButton;
class QWidget;

namespace corvane::ui {

// The caption of the control of that name, "&" before its access key.
QString Caption(window::CaptionWindow captionWindow, const char* name);

// Escape closes the window as its own close control does; Enter presses the button that has the
// focus, or defaultButton when the focus is on no button.
void GiveDialogKeys(QWidget* window, QPushButton* defaultButton);

}  // namespace corvane::ui
