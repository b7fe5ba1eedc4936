#include "ui/startup.h"

#include <QApplication>
#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "ui/pictures.h"

namespace {

// Qt's view of the command line, which must outlive the application: the name alone.
int qtargc = 1;
char* qtargv[] = {nullptr, nullptr};

// Every line fits 80 columns.
const char* const helptext =
    "Usage: beta-reduction\n"
    "Open the window of beta reduction (left): type a lambda-term on its input line, or\n"
    "build it from the palette, and click the arrow for one leftmost-outermost beta\n"
    "step at a time. The program takes no other arguments and ignores them, the\n"
    "options of the Qt toolkit among them. The window needs a display: DISPLAY or\n"
    "WAYLAND_DISPLAY set, or a platform chosen by QT_QPA_PLATFORM.\n"
    "\n"
    "      --help     write this help and exit\n"
    "      --version  write the version, copyright and licence and exit\n"
    "\n"
    "Exit status: 0 when the window is closed, 1 when no window could be opened.\n"
    "beta-reduction-cli, in the package of that name, writes the same transcripts\n"
    "without a window.\n";

// BETA_VERSION comes from the project's version, BETA_COPYRIGHT from the copyright line of
// LICENSE, as for beta-reduction-cli.
const char* const versiontext = "beta-reduction " BETA_VERSION "\n" BETA_COPYRIGHT ".\n"
                                "License MIT: <https://opensource.org/license/mit>.\n"
                                "This is free software: you are free to change and "
                                "redistribute it.\n"
                                "There is NO WARRANTY, to the extent permitted by law.\n";

bool isset(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// While the platform starts, its messages are held back: when no platform can start, the
// first of them (why) and the fatal message after it become one line and status 1, instead
// of Qt's six lines and an abort; otherwise they go out as usual once it has started.
struct heldmessagerec {
    QtMsgType type;
    QByteArray category;
    QString text;
};
QList<heldmessagerec> heldmessages;

void startmessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        heldmessages.append({type, QByteArray(context.category), message});
        return;
    }
    const QString why = heldmessages.isEmpty() ? message.section(QLatin1Char('.'), 0, 0)
                                               : heldmessages.first().text;
    std::fprintf(stderr, "beta-reduction: cannot open the window: %s\n", qPrintable(why));
    std::fflush(stderr);
    std::_Exit(1);
}

// The messages held back while the platform started, handed to handler as they came.
void releasemessages(QtMessageHandler handler)
{
    for (const heldmessagerec& m : std::exchange(heldmessages, {})) {
        const QMessageLogContext context(nullptr, 0, nullptr, m.category.constData());
        if (handler != nullptr)
            handler(m.type, context, m.text);
        else
            qt_message_output(m.type, context, m.text);
    }
}

}  // namespace

bool endsbeforewindow(int argc, const char* const argv[], int& status)
{
    bool help = false;
    bool version = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        help = help || arg == "--help";
        version = version || arg == "--version";
    }
    if (help || version) {
        const bool written =
            std::fputs(help ? helptext : versiontext, stdout) >= 0 && std::fflush(stdout) == 0;
        status = written ? 0 : 1;
        return true;
    }
    if (!isset("DISPLAY") && !isset("WAYLAND_DISPLAY") && !isset("QT_QPA_PLATFORM")) {
        std::fputs("beta-reduction: no display to open the window on (DISPLAY and "
                   "WAYLAND_DISPLAY are not set)\n",
                   stderr);
        status = 1;
        return true;
    }
    return false;
}

std::unique_ptr<QApplication> startapplication(int& argc, char* argv[])
{
    qtargv[0] = argc > 0 ? argv[0] : nullptr;
    qtargc = argc > 0 ? 1 : 0;
    const QtMessageHandler previous = qInstallMessageHandler(startmessages);
    auto application = std::make_unique<QApplication>(qtargc, qtargv);
    qInstallMessageHandler(previous);
    releasemessages(previous);
    // The name only: a display name would make Qt append it to every window title that
    // does not already end with it, the help boxes' "Information" among them.
    QApplication::setApplicationName(QStringLiteral("beta reduction (left)"));
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(lambdaicon())));
    return application;
}
