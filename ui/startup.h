// The program's start: the application object as the program makes it.
#pragma once

#include <memory>

class QApplication;

// The application of the program, titled "beta reduction (left)" with the λ icon. The
// program takes no command line: Qt is handed the program's name alone, so that its own
// options (-reverse, -style, -qwindowtitle, -platform, ...) change nothing, while the
// environment variables Qt reads (QT_QPA_PLATFORM, QT_SCALE_FACTOR, ...) still count.
// argv[0] must outlive the application.
std::unique_ptr<QApplication> startapplication(int& argc, char* argv[]);
