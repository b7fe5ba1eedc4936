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
    // The information message box's icon, as the platform's style draws it.
    const QImage information = QApplication::style()
                                   ->standardIcon(QStyle::SP_MessageBoxInformation)
                                   .pixmap(32, 32)
                                   .toImage();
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
        {"information.png", information},
        // The installed page's icons: the window's icon, each pixel a square.
        {"icon-192.png",
         lambdaicon().scaled(192, 192, Qt::IgnoreAspectRatio, Qt::FastTransformation)},
        {"icon-512.png",
         lambdaicon().scaled(512, 512, Qt::IgnoreAspectRatio, Qt::FastTransformation)},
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
