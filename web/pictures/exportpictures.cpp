// Writes the window's pictures as PNG files into a folder, for the page: the same code
// paints them for the window and for the browser.
//   webpictures FOLDER
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QStyle>

#include <cstdio>

#include "ui/pictures.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: webpictures FOLDER\n");
        return 64;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "webpictures: cannot make %s\n", argv[1]);
        return 1;
    }
    // The information message box's icon, as the platform's style draws it at each size.
    const QIcon informationicon =
        QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
    const struct {
        const char* file;
        QImage picture;
    } pictures[] = {
        {"arrow.png", arrowpicture()},
        {"redx.png", redxpicture()},
        {"lambda.png", lambdaicon()},
        {"info.png", infopicture()},
        {"pages.png", pagespicture()},
        {"clipboard.png", clipboardpicture()},
        {"cross.png", crosspicture()},
        {"information.png", informationicon.pixmap(32, 32).toImage()},
        // For screens of more pixels than the page's (srcset's 2x): the pixel pictures at
        // twice their size, the information icon drawn at 64 pixels.
        {"lambda-2x.png", doubledpicture(lambdaicon())},
        {"arrow-2x.png", doubledpicture(arrowpicture())},
        {"redx-2x.png", doubledpicture(redxpicture())},
        {"info-2x.png", doubledpicture(infopicture())},
        {"pages-2x.png", doubledpicture(pagespicture())},
        {"clipboard-2x.png", doubledpicture(clipboardpicture())},
        {"cross-2x.png", doubledpicture(crosspicture())},
        {"information-2x.png", informationicon.pixmap(64, 64).toImage()},
        // The installed page's icons: the icon theme's design drawn at each size, and for
        // the launchers that cut icons to a shape, the letter inside the shape's safe zone.
        {"icon-192.png", themeicon(192)},
        {"icon-512.png", themeicon(512)},
        {"icon-maskable-512.png", maskableicon(512)},
    };
    for (const auto& [file, picture] : pictures) {
        const QString path = folder.filePath(QLatin1String(file));
        if (!picture.save(path, "PNG")) {
            std::fprintf(stderr, "webpictures: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
