// The icon theme's files that the build draws: each is the window's own icon at its size.
#include <QImage>
#include <QObject>
#include <QString>
#include <QTest>

#include "ui/pictures.h"

namespace {

// The pixel of the 32-pixel icon whose span holds the centre of pixel i of a size-pixel
// picture; a centre on the border between two pixels takes the first of them.
int nearest(int i, int size)
{
    return ((2 * i + 1) * 32 - 1) / (2 * size);
}

}  // namespace

class tst_icons : public QObject {
    Q_OBJECT

private slots:
    void themeIconIsTheWindowIcon_data();
    void themeIconIsTheWindowIcon();
};

void tst_icons::themeIconIsTheWindowIcon_data()
{
    QTest::addColumn<int>("size");
    for (int size : {32, 48, 64, 128, 256})
        QTest::newRow(qPrintable(QString::number(size))) << size;
}

// Every pixel of the file is the window icon's pixel under its centre (nearest neighbour),
// so the files cannot drift from the picture the window shows.
void tst_icons::themeIconIsTheWindowIcon()
{
    QFETCH(int, size);
    const QString file = QStringLiteral(BETA_ICONDIR "/%1x%1/" BETA_APPID ".png").arg(size);
    const QImage icon(file);
    QVERIFY2(!icon.isNull(), qPrintable(file));
    QCOMPARE(icon.size(), QSize(size, size));
    QVERIFY(!icon.hasAlphaChannel());
    const QImage drawn = lambdaicon();
    QCOMPARE(drawn.size(), QSize(32, 32));
    int differing = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (icon.pixel(x, y) != drawn.pixel(nearest(x, size), nearest(y, size)))
                ++differing;
    QCOMPARE(differing, 0);
    // Not a blank square: the cyan letter on black.
    QCOMPARE(icon.pixelColor(0, 0), QColor(0, 0, 0));
    QCOMPARE(icon.pixelColor(size / 2, size / 2), QColor(0, 255, 255));
}

QTEST_GUILESS_MAIN(tst_icons)
#include "tst_icons.moc"
