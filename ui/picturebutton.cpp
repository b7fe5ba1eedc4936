#include "ui/picturebutton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

Tpicturebutton::Tpicturebutton(const QImage& image, int topmargin, QWidget* parent)
    : QPushButton(parent), picture(QPixmap::fromImage(image)), margin(topmargin)
{}

QPoint Tpicturebutton::pictureorigin() const
{
    // Centred across; down from the top by the margin, or centred, rounding as the picture
    // buttons always have: an odd pixel left over goes to the left and to the bottom.
    const QSize size = picture.deviceIndependentSize().toSize();
    const int x = (width() - size.width() + 1) / 2;
    const int y = margin == centredmargin ? (height() - size.height()) / 2 : margin;
    return {x, y};
}

void Tpicturebutton::paintEvent(QPaintEvent*)
{
    // The style's button with neither caption nor icon, then the picture over it, so that
    // the style's own spacing and margins play no part.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);
    painter.drawPixmap(pictureorigin(), picture);
}
