// The two editors of the window: a plain-text editor that reports every key press that
// delivers a character, as the input editor's key-press handler needs, and every text that
// reaches it otherwise from the user.
#pragma once

#include <QPlainTextEdit>

class QInputMethodEvent;
class QKeyEvent;
class QMimeData;

class Trichedit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit Trichedit(QWidget* parent = nullptr);
    ~Trichedit() override;

    // The selected text with each line break as carriage return and line feed.
    QString selectedtext() const;

signals:
    // Raised before the editor takes a character from the keyboard: a key that delivers
    // one (printable keys, Backspace and Enter among them; not caret moves, Delete or Tab),
    // or each character that an input method commits (dead keys, compose).
    void keypress(QChar key);
    // Raised before the editor takes text pasted from the system clipboard or the
    // selection (Ctrl+V, the middle button) or dropped on it.
    void inserted();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void steadycaret(bool steady);
    bool holdslongline = false;          // this editor holds more than longline characters
};

// Above this many characters an editor's caret stops blinking.
inline constexpr int longline = 20'000;

// True when a key press delivers a character to the editor.
bool deliverscharacter(const QKeyEvent& event);
