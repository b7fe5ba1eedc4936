#include "ui/pictures.h"

#include <QColor>
#include <QPainter>
#include <QPen>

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
    // The letter twice: wide in dark cyan, then narrower in cyan, leaving a shaded edge.
    const auto letter = [&painter](const QColor& colour, int width) {
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawLine(6, 5, 10, 5);
        painter.drawLine(10, 5, 25, 27);
        painter.drawLine(17, 15, 7, 27);
    };
    letter(darkcyan, 6);
    letter(cyan, 3);
    painter.end();
    return image.convertToFormat(QImage::Format_RGB32);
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
