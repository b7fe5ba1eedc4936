// The program's entry: the application, its title, the main window and the event loop.
#include <QApplication>

#include <cstdlib>
#include <memory>

#include "ui/Unit1.h"
#include "ui/startup.h"

int main(int argc, char* argv[])
{
    // --help, --version, and no display: answered without a window.
    if (int status = 0; endsbeforewindow(argc, argv, status))
        return status;
    const auto application = startapplication(argc, argv);
    // The installed desktop entry's name (BETA_APPID.desktop): a desktop shows the entry's
    // name and icon for the window in its task list.
    QApplication::setDesktopFileName(QStringLiteral(BETA_APPID));
    // The window registers itself in beta_reduction as it is created.
    const auto window = std::make_unique<Tbeta_reduction>();
    window->show();
    const int status = application->exec();
    // Quit or the close box during a long click: the click's thread still steps, and it
    // alone may touch the term library until it ends, seconds later perhaps. The program
    // keeps nothing and writes nothing, so it ends here at once, without waiting for the
    // thread and without running a destructor under it.
    if (window->clickrunning())
        std::_Exit(status);
    return status;
}
