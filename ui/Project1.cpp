// The program's entry: the application, its title, the main window and the event loop.
#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include <memory>

#include "ui/Unit1.h"
#include "ui/pictures.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const QString title = QStringLiteral("beta reduction (left)");
    QApplication::setApplicationName(title);
    QApplication::setApplicationDisplayName(title);
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(lambdaicon())));
    // The installed desktop entry's name (BETA_APPID.desktop): a desktop shows the entry's
    // name and icon for the window in its task list.
    QApplication::setDesktopFileName(QStringLiteral(BETA_APPID));
    // The window registers itself in beta_reduction as it is created.
    const auto window = std::make_unique<Tbeta_reduction>();
    window->show();
    return application.exec();
}
