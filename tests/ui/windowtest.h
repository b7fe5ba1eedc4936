// What the window tests share: a fresh window per test and ways to reach its controls.
#pragma once

#include <QAbstractButton>
#include <QList>
#include <QMenuBar>
#include <QPaintEvent>
#include <QRect>
#include <QString>
#include <QTest>

#include <cstddef>
#include <memory>
#include <string>

#include "term/codepage.h"
#include "tests/support/workloads.h"
#include "ui/Unit1.h"
#include "ui/inputview.h"
#include "ui/textview.h"

// The control named name in the window, failing the test when there is none.
template <typename T>
T* control(const char* name)
{
    T* found = beta_reduction->findChild<T*>(QLatin1String(name));
    if (found == nullptr)
        qFatal("no control named %s", name);
    return found;
}

// The Church numeral of count as the window shows it, from the tests' one numeral text (not
// from the window's palette, which the tests check against it).
inline QString numeral(int count)
{
    const std::string text = cp1253toutf8(workloads::numeral(static_cast<std::size_t>(count)));
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// clang-format off
inline Tinputview* inputeditor() { return control<Tinputview>("sedit"); }
inline Ttextview* transcript() { return control<Ttextview>("tedit"); }
// clang-format on

// Runs the event loop until a click of the arrow that steps off the GUI thread is done.
inline void waitforclick()
{
    while (beta_reduction != nullptr && beta_reduction->clickrunning())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

// Clicks a button of the window with the mouse, and lets the click finish.
inline void click(const char* name)
{
    QTest::mouseClick(control<QAbstractButton>(name), Qt::LeftButton);
    waitforclick();
}

// Types text into a widget, one key press per character: "\n" is Enter, "\b" Backspace;
// characters outside ASCII, which QTest::keyClicks refuses, go as key presses that carry
// them as their text.
inline void typetext(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        if (c == QLatin1Char('\n'))
            QTest::keyClick(widget, Qt::Key_Return);
        else if (c == QLatin1Char('\b'))
            QTest::keyClick(widget, Qt::Key_Backspace);
        else if (c.unicode() < 128)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Records the areas of a widget's paint events from its making on.
class paintrecorder : public QObject {
public:
    explicit paintrecorder(QWidget* widget) { widget->installEventFilter(this); }
    QList<QRect> areas;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            areas << static_cast<QPaintEvent*>(event)->rect();
        return false;
    }
};

// Triggers a menu-bar entry by clicking it on the menu bar.
inline void clickmenubar(const char* name)
{
    QMenuBar* bar = control<QMenuBar>("MainMenu1");
    QAction* action = control<QAction>(name);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(action).center());
}

// The lines of an editor's text.
inline QStringList lines(const Tinputview* editor)
{
    return editor->toPlainText().split(QLatin1Char('\n'));
}

inline QStringList lines(const Ttextview* view)
{
    return view->toPlainText().split(QLatin1Char('\n'));
}

// Puts the caret (and the selection from anchor) in an editor.
inline void select(Tinputview* editor, int anchor, int position)
{
    editor->setselection(anchor, position);
}

inline void select(Ttextview* view, int anchor, int position)
{
    view->setselection(anchor, position);
}

// A new window, shown, in the entry view, with the globals as at program start.
inline std::unique_ptr<Tbeta_reduction> freshwindow()
{
    abandonterm(stepping);
    copybuffer.clear();
    auto window = std::make_unique<Tbeta_reduction>();
    window->show();
    return window;
}

// Counts the paint events of a widget, except those while a click runs off the GUI thread:
// for the benchmarks, which time a click until its lines are painted.
class paintcounter : public QObject {
public:
    explicit paintcounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !beta_reduction->clickrunning())
            ++paints;
        return false;
    }
};

// Runs the event loop until the click at hand has finished, its thread included, and the
// widget has been painted after it: more than before paints counted.
inline void waitforpaint(const paintcounter& counter, int before)
{
    while (counter.paints == before || beta_reduction->clickrunning())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

// Clicks the arrow button with the mouse and waits until the transcript shows the click's
// lines: its thread done and the view repainted.
inline void clickandpaint(const paintcounter& transcriptpaints)
{
    const int before = transcriptpaints.paints;
    QTest::mouseClick(control<QAbstractButton>("onestepb"), Qt::LeftButton);
    waitforpaint(transcriptpaints, before);
}
