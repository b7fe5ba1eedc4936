// The two editors of the window: a plain-text editor that reports every key press that
// delivers a character, as the input editor's key-press handler needs.
#pragma once

#include <QPlainTextEdit>

class QKeyEvent;

class Trichedit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit Trichedit(QWidget* parent = nullptr);

    // The selected text with each line break as carriage return and line feed.
    QString selectedtext() const;

signals:
    // Raised before the editor takes a key that delivers a character: printable keys,
    // Backspace and Enter among them; not caret moves, Delete or Tab.
    void keypress(QChar key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// True when a key press delivers a character to the editor.
bool deliverscharacter(const QKeyEvent& event);
