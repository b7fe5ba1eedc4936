#include "ui/startup.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include "ui/pictures.h"

namespace {

// Qt's view of the command line, which must outlive the application: the name alone.
int qtargc = 1;
char* qtargv[] = {nullptr, nullptr};

}  // namespace

std::unique_ptr<QApplication> startapplication(int& argc, char* argv[])
{
    qtargv[0] = argc > 0 ? argv[0] : nullptr;
    qtargc = argc > 0 ? 1 : 0;
    auto application = std::make_unique<QApplication>(qtargc, qtargv);
    // The name only: a display name would make Qt append it to every window title that
    // does not already end with it, the help boxes' "Information" among them.
    QApplication::setApplicationName(QStringLiteral("beta reduction (left)"));
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(lambdaicon())));
    return application;
}
