// The icon theme's files that the build draws: the window's own icon at 16 and 32 pixels,
// the same design drawn afresh at every other size.
#include <QColor>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTest>

#include <algorithm>
#include <cmath>

#include "ui/pictures.h"

namespace {

// The pixel of the 32-pixel icon whose span holds the centre of pixel i of a size-pixel
// picture; a centre on the border between two pixels takes the first of them.
int nearest(int i, int size)
{
    return ((2 * i + 1) * 32 - 1) / (2 * size);
}

QImage themefile(int size)
{
    return QImage(QStringLiteral(BETA_ICONDIR "/%1x%1/" BETA_APPID ".png").arg(size));
}

// Which of the icon's inks a colour is closest to: 0 transparent, 1 black, 2 dark cyan,
// 3 cyan. Antialiased pixels at the edges of a stroke fall to one side or the other.
int ink(const QColor& colour)
{
    if (colour.alpha() < 128)
        return 0;
    const QColor inks[] = {QColor(0, 0, 0), QColor(0, 128, 128), QColor(0, 255, 255)};
    int best = 0;
    int bestdistance = 1 << 30;
    for (int k = 0; k < 3; ++k) {
        const int dr = colour.red() - inks[k].red();
        const int dg = colour.green() - inks[k].green();
        const int db = colour.blue() - inks[k].blue();
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestdistance) {
            best = k;
            bestdistance = distance;
        }
    }
    return best + 1;
}

}  // namespace

class tst_icons : public QObject {
    Q_OBJECT

private slots:
    void themeFileIsWhatThePicturesDraw_data();
    void themeFileIsWhatThePicturesDraw();
    void smallSizesAreTheWindowIcon_data();
    void smallSizesAreTheWindowIcon();
    void otherSizesAreTheDesignAtTheirScale_data();
    void otherSizesAreTheDesignAtTheirScale();
};

void tst_icons::themeFileIsWhatThePicturesDraw_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        QTest::newRow(qPrintable(QString::number(size))) << size;
}

// The build's file holds exactly what themeicon draws, at its size.
void tst_icons::themeFileIsWhatThePicturesDraw()
{
    QFETCH(int, size);
    const QImage file = themefile(size);
    QVERIFY2(!file.isNull(), qPrintable(QString::number(size)));
    QCOMPARE(file.size(), QSize(size, size));
    const QImage drawn = themeicon(size);
    QCOMPARE(file.hasAlphaChannel(), drawn.hasAlphaChannel());
    QCOMPARE(file.convertToFormat(QImage::Format_ARGB32),
             drawn.convertToFormat(QImage::Format_ARGB32));
}

void tst_icons::smallSizesAreTheWindowIcon_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("16") << 16;
    QTest::newRow("32") << 32;
}

// At 16 and 32 pixels every pixel is the window icon's pixel under its centre (nearest
// neighbour), opaque, so these cannot drift from the picture the window shows.
void tst_icons::smallSizesAreTheWindowIcon()
{
    QFETCH(int, size);
    const QImage icon = themeicon(size);
    QCOMPARE(icon.size(), QSize(size, size));
    QVERIFY(!icon.hasAlphaChannel());
    const QImage window = lambdaicon();
    QCOMPARE(window.size(), QSize(32, 32));
    int differing = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (icon.pixel(x, y) != window.pixel(nearest(x, size), nearest(y, size)))
                ++differing;
    QCOMPARE(differing, 0);
    QCOMPARE(icon.pixelColor(0, 0), QColor(0, 0, 0));
    QCOMPARE(icon.pixelColor(size / 2, size / 2), QColor(0, 255, 255));
}

void tst_icons::otherSizesAreTheDesignAtTheirScale_data()
{
    QTest::addColumn<int>("size");
    for (int size : {22, 24, 48, 64, 128, 256, 1024})
        QTest::newRow(qPrintable(QString::number(size))) << size;
}

// Every other size: a tile on a transparent ground, with the window icon's letter where the
// window icon has it, drawn at the size's own scale with smooth edges rather than its
// pixels enlarged.
void tst_icons::otherSizesAreTheDesignAtTheirScale()
{
    QFETCH(int, size);
    const QImage icon = themeicon(size);
    QCOMPARE(icon.size(), QSize(size, size));
    QVERIFY(icon.hasAlphaChannel());
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1), QPoint(size - 1, size - 1)})
        QCOMPARE(icon.pixelColor(corner).alpha(), 0);
    QCOMPARE(ink(icon.pixelColor(size / 2, size / 2)), 3);

    // Each pixel of the window's icon against the pixel under its centre in this one, as
    // the drawing places the 32-pixel grid inside its margin.
    const QImage window = lambdaicon();
    const double margin = std::max(1.0, std::round(size / 32.0));
    const double scale = (size - 2 * margin) / 32;
    int agreeing = 0;
    int letter = 0;
    int windowletter = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int inkthere = ink(window.pixelColor(x, y));
            const QPoint under(int(margin + (x + 0.5) * scale), int(margin + (y + 0.5) * scale));
            const int inkhere = ink(icon.pixelColor(under));
            if (inkthere == inkhere)
                ++agreeing;
            if (inkthere == 3)
                ++windowletter;
            if (inkthere == 3 && inkhere == 3)
                ++letter;
        }
    // Only the edges of strokes, the tile's rounded corners and the bends, where the pixel
    // picture squares what this one draws smooth, may differ: some 3 to 10 in a hundred.
    QVERIFY2(agreeing * 100 >= 32 * 32 * 88, qPrintable(QString::number(agreeing)));
    QVERIFY2(letter * 100 >= windowletter * 80,
             qPrintable(QStringLiteral("%1 of %2").arg(letter).arg(windowletter)));

    // Enlarged pixels would leave the few inks of the window icon; smooth edges blend them.
    QSet<QRgb> colours;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            colours.insert(icon.pixel(x, y));
    QVERIFY2(colours.size() > 16, qPrintable(QString::number(colours.size())));
}

QTEST_GUILESS_MAIN(tst_icons)
#include "tst_icons.moc"
