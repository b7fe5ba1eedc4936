#include "ui/richedit.h"

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

Trichedit::Trichedit(QWidget* parent)
    : QPlainTextEdit(parent)
{
    // Qt's layout frees the shaped glyphs of a line after drawing it, so every blink of
    // the caret shaped the whole line again: with a long line, most of a core while idle.
    // The edited line keeps its shaping until it changes.
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int, int) {
        QTextBlock block = document()->findBlock(position);
        if (block.isValid())
            block.layout()->setCacheEnabled(true);
        steadycaret(document()->characterCount() > longline);
    });
}

// Even with its shaping kept, finding the caret's place in a line walks the whole line, at
// every blink. While an editor holds a long line the carets stop blinking and stay shown;
// they blink again when no editor holds one.
void Trichedit::steadycaret(bool steady)
{
    static int blinkingtime = 0;         // the platform's flash time while one is steady
    static int steadyeditors = 0;
    if (steady == holdslongline)
        return;
    holdslongline = steady;
    QStyleHints* hints = QGuiApplication::styleHints();
    if (steady && steadyeditors++ == 0) {
        blinkingtime = hints->cursorFlashTime();
        hints->setCursorFlashTime(0);
    } else if (!steady && --steadyeditors == 0) {
        hints->setCursorFlashTime(blinkingtime);
    }
}

Trichedit::~Trichedit()
{
    steadycaret(false);
}

QString Trichedit::selectedtext() const
{
    // Qt hands a line break in a selection over as a paragraph (or line) separator.
    QString text = textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return text;
}

bool deliverscharacter(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    default:
        return !event.text().isEmpty();
    }
}

void Trichedit::keyPressEvent(QKeyEvent* event)
{
    if (deliverscharacter(*event)) {
        const QString text = event->text();
        emit keypress(text.isEmpty() ? QChar() : text.front());
    }
    // Shift+Enter would put a line separator inside the line; every break here is a new line.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ShiftModifier)) {
        QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier,
                        event->text(), event->isAutoRepeat(), event->count());
        QPlainTextEdit::keyPressEvent(&plain);
        event->setAccepted(plain.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void Trichedit::inputMethodEvent(QInputMethodEvent* event)
{
    // A commit is what the keyboard delivers through an input method; a composition still
    // under way changes no text yet.
    if (!isReadOnly()) {
        for (QChar key : event->commitString())
            emit keypress(key);
        if (event->commitString().isEmpty() && event->replacementLength() != 0)
            emit keypress(QChar());
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void Trichedit::insertFromMimeData(const QMimeData* source)
{
    if (!isReadOnly() && canInsertFromMimeData(source))
        emit inserted();
    QPlainTextEdit::insertFromMimeData(source);
}
