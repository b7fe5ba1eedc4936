// The program's start: what it answers without a window, and the application object as
// the program makes it.
#pragma once

#include <memory>

class QApplication;

// What the program does before it makes the application, with status := its exit status
// when it ends there: --help and --version (any argument that is one of them) write their
// text on standard output (status 0), and without a display to open the window on (no
// DISPLAY nor WAYLAND_DISPLAY, and no platform chosen by QT_QPA_PLATFORM) one line on
// standard error says so (status 1). False when the window is to open.
bool endsbeforewindow(int argc, const char* const argv[], int& status);

// The application of the program, titled "beta reduction (left)" with the λ icon. The
// program takes no command line: Qt is handed the program's name alone, so that its own
// options (-reverse, -style, -qwindowtitle, -platform, ...) change nothing, while the
// environment variables Qt reads (QT_QPA_PLATFORM, QT_SCALE_FACTOR, ...) still count.
// A platform that cannot start (a display that does not answer) ends the program with one
// line on standard error and status 1. argv[0] must outlive the application.
std::unique_ptr<QApplication> startapplication(int& argc, char* argv[]);
