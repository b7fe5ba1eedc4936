// A picture button: a push button that shows a picture above where a caption would be,
// at a given margin from the button's top edge, or centred.
#pragma once

#include <QImage>
#include <QPushButton>

class QPaintEvent;

class Tpicturebutton : public QPushButton {
    Q_OBJECT

public:
    // The margin between the top edge and the picture; centredmargin centres it, as the
    // platform's default does. The picture is drawn as it is, never scaled.
    Tpicturebutton(const QImage& picture, int margin, QWidget* parent = nullptr);

    static constexpr int centredmargin = -1;

    // Where the picture's top-left pixel lies in the button.
    QPoint pictureorigin() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture;
    int margin;  // pixels above the picture, or centredmargin
};
