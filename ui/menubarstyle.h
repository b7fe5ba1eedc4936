// The menu bar's look: each entry shows its picture and then its caption. Qt's own styles
// show only the picture of an entry that has one.
#pragma once

#include <QProxyStyle>

class Tmenubarstyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};
