/*
 * Caret and selection helpers for the views: finding the blank-bounded word at a column, mapping
 * an x offset to a column by summing character advances, copying to the clipboard, deciding how a
 * mouse press or drag moves the caret, and painting the caret and a selected line break.
 */
#include "ui/viewcaret.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QRect>

#include "ui/textview.h"

bool isblank(QChar c)
{
    return c == QLatin1Char(' ');
}

std::pair<qsizetype, qsizetype> wordaround(const QString& text, qsizetype column)
{
    qsizetype a = column;
    qsizetype b = column;
    while (a > 0 && !isblank(text[a - 1]))
        --a;
    while (b < text.size() && !isblank(text[b]))
        ++b;
    return {a, b};
}

// x is measured from column from; a character is passed once x reaches half its advance. With
// advances of 8, x = 11 passes the first character, leaving 3, which is under 4, so the result is
// from + 1.
qsizetype columnatx(widthtablerec& widths, const QString& text, qsizetype from, qsizetype to,
                    qreal x)
{
    qsizetype i = from;
    while (i < to) {
        qsizetype count = 1;
        const qreal w = widths.advance(text, i, count);
        if (x < w / 2)
            break;
        x -= w;
        i += count;
    }
    return i;
}

void copyselection(QString text, QClipboard::Mode mode)
{
    // Any CR LF pair in text becomes a single "\n" before the clipboard receives it.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QGuiApplication::clipboard()->setText(text, mode);
}

// Only the left button moves the caret; the second field records whether Shift was held.
caretmoverec pressmove(const QMouseEvent& event)
{
    if (event.button() != Qt::LeftButton)
        return {};
    return {true, (event.modifiers() & Qt::ShiftModifier) != 0};
}

caretmoverec dragmove(const QMouseEvent& event)
{
    return {(event.buttons() & Qt::LeftButton) != 0, true};
}

void paintcaret(QPainter& painter, const QRect& caret, const QRect& area, const QPalette& palette)
{
    if (caret.intersects(area))
        painter.fillRect(caret, palette.color(QPalette::Text));
}

void paintselectedbreak(QPainter& painter, qreal x, qreal y, int height,
                        const QFontMetricsF& metrics, const QPalette& palette)
{
    // A selected line break is drawn as one blank's width of highlight.
    painter.fillRect(QRectF(x, y, metrics.horizontalAdvance(QLatin1Char(' ')), height),
                     palette.highlight());
}
