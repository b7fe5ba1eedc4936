// Puts the window into one of the scenes of the screenshots in docs/ and leaves it open:
//   windowshots entry | transcript | normalform
// tests/ui/screenshots.sh runs it under Xvfb and takes the pictures.
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>

#include <cstdio>
#include <cstring>

#include "ui/Unit1.h"
#include "ui/pictures.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const char* scene = argc > 1 ? argv[1] : "entry";
    int clicks = 0;
    if (std::strcmp(scene, "transcript") == 0)
        clicks = 4;
    else if (std::strcmp(scene, "normalform") == 0)
        clicks = 9;
    else if (std::strcmp(scene, "entry") != 0) {
        std::fprintf(stderr, "usage: windowshots entry|transcript|normalform\n");
        return 2;
    }
    QApplication::setApplicationName(QStringLiteral("beta reduction (left)"));
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(lambdaicon())));
    Tbeta_reduction window;
    window.show();
    // Two to the power two: the exponentiation text applied to the numeral 2 twice.
    inserttext(QStringLiteral("((λx.λy.(y)x)λf.λx.(f)(f)x)λf.λx.(f)(f)x"));
    for (int i = 0; i < clicks; ++i)
        window.onestepb->click();
    return application.exec();
}
