// Puts the window into one of the scenes of the screenshots in docs/ and leaves it open:
//   windowshots entry | transcript | normalform | help | copies | tooltip [FILE]
// With FILE, the tooltip scene saves the screen (tooltip included) there and ends.
// tests/ui/screenshots.sh runs it under Xvfb and takes the pictures.
#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QPixmap>
#include <QScreen>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstring>

#include "ui/Unit1.h"
#include "ui/startup.h"
#include "ui/textview.h"

int main(int argc, char* argv[])
{
    const auto application = startapplication(argc, argv);
    const char* scene = argc > 1 ? argv[1] : "entry";
    int clicks = 0;
    // Two to the power two: the exponentiation text applied to the numeral 2 twice. Its
    // fourth step renames a binder and puts two copies of the argument in.
    QString term = QStringLiteral("((λx.λy.(y)x)λf.λx.(f)(f)x)λf.λx.(f)(f)x");
    if (std::strcmp(scene, "transcript") == 0 || std::strcmp(scene, "tooltip") == 0) {
        clicks = 4;
    } else if (std::strcmp(scene, "normalform") == 0) {
        clicks = 9;
    } else if (std::strcmp(scene, "copies") == 0) {
        // 2 times 3: the third step copies the argument (3)f twice, and the next redex
        // lies in the first copy.
        term = QStringLiteral("((λx.λy.λf.(x)(y)f)λf.λx.(f)(f)x)λf.λx.(f)(f)(f)x");
        clicks = 3;
    } else if (std::strcmp(scene, "entry") != 0 && std::strcmp(scene, "help") != 0) {
        std::fprintf(stderr, "usage: windowshots entry|transcript|normalform|help|copies|tooltip\n");
        return 2;
    }
    Tbeta_reduction window;
    window.show();
    inserttext(term);
    for (int i = 0; i < clicks; ++i)
        window.onestepb->click();
    // The "Combinators" help box over the entry view, once the event loop runs.
    if (std::strcmp(scene, "help") == 0)
        QTimer::singleShot(0, window.Terms1, &QAction::trigger);
    // The tooltip of the fourth step's line, the one that renames, as the mouse rests on it.
    if (std::strcmp(scene, "tooltip") == 0)
        QTimer::singleShot(500, &window, [&window] {
            Ttextview* view = window.tedit;
            const qsizetype at = view->line(0).size() + view->line(1).size() + view->line(2).size() +
                                 view->line(3).size() + 4 + 8;
            const QPoint point = view->positionrect(at).center();
            QHelpEvent help(QEvent::ToolTip, point, view->viewport()->mapToGlobal(point));
            QApplication::sendEvent(view->viewport(), &help);
        });
    if (std::strcmp(scene, "tooltip") == 0 && argc > 2)
        QTimer::singleShot(2000, &window, [file = QString::fromLocal8Bit(argv[2])] {
            QGuiApplication::primaryScreen()->grabWindow(0).save(file);
            QApplication::quit();
        });
    return application->exec();
}
