#include "ui/pictures.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace {

const QColor black(0, 0, 0);
const QColor white(255, 255, 255);
const QColor cyan(0, 255, 255);
const QColor darkcyan(0, 128, 128);
const QColor red(255, 0, 0);
const QColor grey(128, 128, 128);
const QColor silver(192, 192, 192);
const QColor blue(0, 0, 255);
const QColor navy(0, 0, 128);
const QColor olive(128, 128, 0);
const QColor yellow(255, 255, 0);

using colourkey = std::initializer_list<std::pair<char, QColor>>;

// Paints rows of characters at (left, top), one pixel per character; a character found
// in key takes its colour, any other leaves the pixel as it is.
void pixelart(QImage& image, int left, int top, std::initializer_list<const char*> rows,
              colourkey key)
{
    int y = top;
    for (const char* row : rows) {
        for (int x = 0; row[x] != '\0'; ++x)
            for (const auto& [c, colour] : key)
                if (row[x] == c)
                    image.setPixelColor(left + x, y, colour);
        ++y;
    }
}

// Makes every pixel of the bottom-left pixel's colour transparent, as the platform's
// pictures do with their transparent colour.
void bottomlefttransparent(QImage& image)
{
    const QRgb key = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == key)
                image.setPixel(x, y, qRgba(0, 0, 0, 0));
}

QImage blankpicture(int width, int height, const QColor& colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// The lambda's design on the 32 by 32 grid of the icon: a short bar at the top, bending
// into the long diagonal, and the short leg from the diagonal's middle down to the left;
// each stroke twice, wide in dark cyan, then narrower in cyan, leaving a shaded edge.
const QPointF barstart(6, 5);
const QPointF bend(10, 5);
const QPointF diagonalend(25, 27);
const QPointF legtop(17, 15);
const QPointF legfoot(7, 27);
const std::pair<QColor, int> shades[] = {{darkcyan, 6}, {cyan, 3}};

// The lambda as the window's icon draws it, in whole pixels: three separate lines, each
// with square ends.
void paintpixellambda(QPainter& painter)
{
    for (const auto& [colour, width] : shades) {
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawLine(barstart.toPoint(), bend.toPoint());
        painter.drawLine(bend.toPoint(), diagonalend.toPoint());
        painter.drawLine(legtop.toPoint(), legfoot.toPoint());
    }
}

// The same lambda for any scale, where the corners that whole pixels hide would show: the
// bar and the diagonal as one stroke mitred at the bend, the leg starting on the diagonal's
// middle line with a flat end and keeping a square end at its foot.
void paintsmoothlambda(QPainter& painter)
{
    QPainterPath bar;
    bar.moveTo(barstart);
    bar.lineTo(bend);
    bar.lineTo(diagonalend);
    const QPointF leg = legfoot - legtop;
    const QPointF along = leg / std::hypot(leg.x(), leg.y());
    painter.setBrush(Qt::NoBrush);
    for (const auto& [colour, width] : shades) {
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawPath(bar);
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.drawLine(QLineF(legtop, legfoot + along * (width / 2.0)));
    }
}

}  // namespace

QImage arrowpicture()
{
    QImage image = blankpicture(30, 28, black);
    // Shaft two pixels thick a quarter of the way down, head with two-pixel strokes.
    for (int x = 2; x <= 27; ++x) {
        image.setPixelColor(x, 6, cyan);
        image.setPixelColor(x, 7, cyan);
    }
    for (int k = 1; k <= 5; ++k) {
        image.setPixelColor(27 - k, 6 - k, cyan);
        image.setPixelColor(26 - k, 6 - k, cyan);
        image.setPixelColor(27 - k, 7 + k, cyan);
        image.setPixelColor(26 - k, 7 + k, cyan);
    }
    // clang-format off
    pixelart(image, 11, 11, {
        ".####..",
        "##..##.",
        "##..##.",
        "##.##..",
        "####...",
        "##.##..",
        "##..##.",
        "##...##",
        "##...##",
        "##...##",
        "##..##.",
        "#####..",
        "##.....",
        "##.....",
        "##.....",
    }, {{'#', cyan}});
    // clang-format on
    image.setPixelColor(0, 27, white);
    bottomlefttransparent(image);
    return image;
}

QImage redxpicture()
{
    QImage image = blankpicture(30, 28, black);
    // The X first, so that the word stays legible where the strokes cross it.
    QPainter painter(&image);
    painter.setPen(QPen(red, 2));
    painter.drawLine(0, 0, 29, 27);
    painter.drawLine(29, 0, 0, 27);
    painter.end();
    // clang-format off
    pixelart(image, 4, 9, {
        ".#.....................",
        ".#.....................",
        "####..###..#.##.###.##.",
        ".#...#...#.##...#..#..#",
        ".#...#...#.#....#..#..#",
        ".#...#####.#....#..#..#",
        ".#...#.....#....#..#..#",
        ".#...#...#.#....#..#..#",
        "..##..###..#....#..#..#",
    }, {{'#', cyan}});
    // clang-format on
    image.setPixelColor(0, 27, white);
    bottomlefttransparent(image);
    return image;
}

QImage lambdaicon()
{
    QImage image = blankpicture(32, 32, black);
    QPainter painter(&image);
    paintpixellambda(painter);
    painter.end();
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage themeicon(int size)
{
    if (size == 32)
        return lambdaicon();
    // Too few pixels for the letter's two shades drawn afresh: the window's icon, every
    // other pixel.
    if (size == 16)
        return lambdaicon().scaled(16, 16, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 32 by 32 design scaled to the size, inside a margin of one design pixel (at least
    // one pixel), on a black tile with rounded corners.
    const qreal margin = std::max<qreal>(1, std::round(size / 32.0));
    const qreal scale = (size - 2 * margin) / 32;
    painter.translate(margin, margin);
    painter.scale(scale, scale);
    painter.setPen(Qt::NoPen);
    painter.setBrush(black);
    painter.drawRoundedRect(QRectF(0, 0, 32, 32), 4, 4);
    paintsmoothlambda(painter);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage maskableicon(int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The letter's strokes reach at most 19 design pixels from the middle of the 32 by 32
    // grid (the foot of the diagonal with its square end): scaled so that they end inside
    // the safe circle, of radius 0.4 size.
    const qreal scale = 0.4 * size / 19.5;
    painter.translate(size / 2.0, size / 2.0);
    painter.scale(scale, scale);
    painter.translate(-16, -16);
    paintsmoothlambda(painter);
    painter.end();
    return image;
}

QImage doubledpicture(const QImage& picture)
{
    return picture.scaled(picture.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QImage infopicture()
{
    QImage image = blankpicture(16, 16, silver);
    // clang-format off
    pixelart(image, 0, 0, {
        "....gggggggg....",
        "..ggwwwwwwwwgg..",
        ".gwwwwwbbwwwwwg.",
        "gwwwwwwbbwwwwwwg",
        "gwwwwwwwwwwwwwwg",
        "gwwwwwbbbwwwwwwg",
        "gwwwwwwbbwwwwwwg",
        "gwwwwwwbbwwwwwwg",
        "gwwwwwwbbwwwwwwg",
        ".gwwwwbbbbwwwwg.",
        "..ggwwwwwwwwgg..",
        "...gwwwgggggg...",
        "...gwwg.........",
        "..gwwg..........",
        ".gwg............",
        ".gg.............",
    }, {{'g', grey}, {'w', white}, {'b', blue}});
    // clang-format on
    bottomlefttransparent(image);
    return image;
}

QImage pagespicture()
{
    QImage image = blankpicture(16, 16, silver);
    // clang-format off
    pixelart(image, 0, 0, {
        "kkkkkkk.........",
        "kwwwwwkk........",
        "kwkkkwkwk.......",
        "kwwwwwkkkk......",
        "kwkkkknnnnnnn...",
        "kwwwwwnwwwwwnn..",
        "kwkkkknwnnnwnwn.",
        "kwwwwwnwwwwwnnnn",
        "kwkkkknwnnnnnwwn",
        "kwwwwwnwwwwwwwwn",
        "kkkkkknwnnnnnnwn",
        "......nwwwwwwwwn",
        "......nwnnnnnnwn",
        "......nwwwwwwwwn",
        "......nnnnnnnnnn",
        "................",
    }, {{'k', black}, {'n', navy}, {'w', white}});
    // clang-format on
    bottomlefttransparent(image);
    return image;
}

QImage clipboardpicture()
{
    QImage image = blankpicture(16, 16, silver);
    // clang-format off
    pixelart(image, 0, 0, {
        ".....kkkkk......",
        ".ookkyyyyykkoo..",
        ".ogkyyyyyyykgo..",
        ".oggkkkkkkkggo..",
        ".oggggnnnnnnnnn.",
        ".oggggnwwwwwwwn.",
        ".oggggnwnnnnnwn.",
        ".oggggnwwwwwwwn.",
        ".oggggnwnnnnnwn.",
        ".oggggnwwwwwwwn.",
        ".oggggnwnnnnwwn.",
        ".oggggnwwwwwwwn.",
        ".oggggnwnnnnnwn.",
        ".ooooonwwwwwwwn.",
        "......nnnnnnnnn.",
        "................",
    }, {{'o', olive}, {'g', grey}, {'y', yellow}, {'k', black}, {'n', navy}, {'w', white}});
    // clang-format on
    bottomlefttransparent(image);
    return image;
}

QImage crosspicture()
{
    QImage image = blankpicture(16, 16, silver);
    // clang-format off
    pixelart(image, 0, 0, {
        "................",
        "................",
        "..kk........kk..",
        "...kk......kk...",
        "....kk....kk....",
        ".....kk..kk.....",
        "......kkkk......",
        ".......kk.......",
        "......kkkk......",
        ".....kk..kk.....",
        "....kk....kk....",
        "...kk......kk...",
        "..kk........kk..",
        "................",
        "................",
        "................",
    }, {{'k', black}});
    // clang-format on
    bottomlefttransparent(image);
    return image;
}
