#pragma once
// The program's own help window: the help pages shown in a browser window of the
// program, so that help appears whether or not the desktop has a program for them.
class QWidget;

namespace platform {

// Makes the help requests show their pages in the help window (SetHelpViewer). The
// shell calls it once at start-up.
void InstallHelpWindow();
// The help window while one is open, else null.
QWidget* GetHelpWindow();

}  // namespace platform
