// makeicons: the window's λ icon as a PNG file of a given size, for the icon theme.
//
//   makeicons FILE SIZE
//
// Each size is drawn at its own scale from the design of the window's icon (themeicon).
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>

#include "ui/pictures.h"

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: makeicons FILE SIZE\n");
        return 64;
    }
    char* end = nullptr;
    const long size = std::strtol(argv[2], &end, 10);
    if (*argv[2] == '\0' || *end != '\0' || size < 16 || size > 1024) {
        std::fprintf(stderr, "makeicons: SIZE must be 16 to 1024, not '%s'\n", argv[2]);
        return 64;
    }
    // Painting into a QImage needs no application object.
    const QImage icon = themeicon(int(size));
    if (!icon.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "makeicons: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
