// Puts the window into one of the scenes of the screenshots in docs/ and leaves it open:
//   windowshots entry | transcript | normalform | help
// tests/ui/screenshots.sh runs it under Xvfb and takes the pictures.
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstring>

#include "ui/Unit1.h"
#include "ui/startup.h"

int main(int argc, char* argv[])
{
    const auto application = startapplication(argc, argv);
    const char* scene = argc > 1 ? argv[1] : "entry";
    int clicks = 0;
    if (std::strcmp(scene, "transcript") == 0)
        clicks = 4;
    else if (std::strcmp(scene, "normalform") == 0)
        clicks = 9;
    else if (std::strcmp(scene, "entry") != 0 && std::strcmp(scene, "help") != 0) {
        std::fprintf(stderr, "usage: windowshots entry|transcript|normalform|help\n");
        return 2;
    }
    Tbeta_reduction window;
    window.show();
    // Two to the power two: the exponentiation text applied to the numeral 2 twice.
    inserttext(QStringLiteral("((λx.λy.(y)x)λf.λx.(f)(f)x)λf.λx.(f)(f)x"));
    for (int i = 0; i < clicks; ++i)
        window.onestepb->click();
    // The "Combinators" help box over the entry view, once the event loop runs.
    if (std::strcmp(scene, "help") == 0)
        QTimer::singleShot(0, window.Terms1, &QAction::trigger);
    return application->exec();
}
