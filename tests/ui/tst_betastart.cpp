// The program's start as the program makes it: Qt's own command-line options change
// nothing while its environment variables count, the window opens where it fits on a
// 1280 by 1024 screen at twice the scale, and the help boxes bear their own title as the
// platform shows it. Its own main makes the application through startapplication.
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <qpa/qplatformwindow.h>

#include <memory>

#include "ui/startup.h"
#include "windowtest.h"

namespace {

// The title a window bears on the screen, made from its own title as the xcb platform
// makes it (Qt appends the application's display name when one was set).
struct platformtitle : QPlatformWindow {
    static QString of(const QWindow* window)
    {
        return formatWindowTitle(window->title(), QString::fromUtf8(" \xe2\x80\x94 "));
    }
};

const QString caption = QStringLiteral("   beta reduction (left)");

}  // namespace

class tst_betastart : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void qtoptionsignored();
    void environmentcounts();
    void scaledposition();
    void helpboxtitle_data();
    void helpboxtitle();

private:
    std::unique_ptr<Tbeta_reduction> form;
};

void tst_betastart::init()
{
    form = freshwindow();
}

void tst_betastart::cleanup()
{
    form.reset();
}

void tst_betastart::qtoptionsignored()
{
    // The command line held -reverse, -qwindowtitle, -style and -platform (see main).
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    QCOMPARE(form->layoutDirection(), Qt::LeftToRight);
    QCOMPARE(form->windowTitle(), caption);
    QCOMPARE(form->windowHandle()->title(), caption);
    // clang-format off
    QVERIFY2(QApplication::style()->name().compare(QLatin1String("windows"), Qt::CaseInsensitive) != 0,
             qPrintable(QApplication::style()->name()));
    // clang-format on
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("beta reduction (left)"));
    QCOMPARE(QCoreApplication::arguments().size(), 1);
}

void tst_betastart::environmentcounts()
{
    // QT_QPA_PLATFORM (with its screen file) and QT_SCALE_FACTOR, set in main.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    QCOMPARE(form->screen()->geometry(), QRect(0, 0, 640, 512));
    QCOMPARE(form->devicePixelRatio(), 2.0);
}

void tst_betastart::scaledposition()
{
    // At 166 the window would reach past the right edge: it goes as far left as it must;
    // at 111 it fits from top to bottom and stays there.
    const QRect area = form->screen()->availableGeometry();
    const QRect frame = form->frameGeometry();
    QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                  .arg(frame.x())
                                                  .arg(frame.y())
                                                  .arg(frame.width())
                                                  .arg(frame.height())));
    QCOMPARE(frame.topLeft(), QPoint(area.right() + 1 - frame.width(), 111));
    QCOMPARE(form->centralWidget()->size(), QSize(528, 348));
}

void tst_betastart::helpboxtitle_data()
{
    QTest::addColumn<QString>("item");
    QTest::newRow("Variables") << "Variables2";
    QTest::newRow("Combinators") << "Terms1";
    QTest::newRow("Beta reduction") << "betareduction1";
    QTest::newRow("New term") << "newterm1";
}

void tst_betastart::helpboxtitle()
{
    QFETCH(QString, item);

    QString title;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box != nullptr && box->windowHandle() != nullptr);
        title = platformtitle::of(box->windowHandle());
        box->button(QMessageBox::Ok)->click();
    });
    control<QAction>(item.toLatin1().constData())->trigger();
    QCOMPARE(title, QStringLiteral("Information"));
    // The main window's caption, which ends in the application's name, stays as it is.
    QCOMPARE(platformtitle::of(form->windowHandle()), caption);
}

int main(int argc, char* argv[])
{
    // A 1280 by 1024 screen at twice the scale, through the environment alone.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" BETA_SCREENFILE);
    qputenv("QT_SCALE_FACTOR", "2");
    // Qt's own options, which the program does not take.
    char reverse[] = "-reverse";
    char qwindowtitle[] = "-qwindowtitle";
    char elsewhere[] = "elsewhere";
    char style[] = "-style";
    char windows[] = "windows";
    char platform[] = "-platform";
    char minimal[] = "minimal";
    // clang-format off
    char* qtargv[] = {argv[0], reverse, qwindowtitle, elsewhere, style, windows, platform, minimal, nullptr};
    // clang-format on
    int qtargc = 8;
    const auto application = startapplication(qtargc, qtargv);
    tst_betastart test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_betastart.moc"
