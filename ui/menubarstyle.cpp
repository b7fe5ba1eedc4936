#include "ui/menubarstyle.h"

#include <QPainter>
#include <QStyleOptionMenuItem>
#include <QWidget>

namespace {

constexpr int picturegap = 4;  // pixels between an entry's picture and its caption

// The menu-bar entry behind option when it has both a picture and a caption.
const QStyleOptionMenuItem* pictureandcaption(const QStyleOption* option)
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (item == nullptr || item->icon.isNull() || item->text.isEmpty())
        return nullptr;
    return item;
}

}  // namespace

QSize Tmenubarstyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                      const QSize& size, const QWidget* widget) const
{
    const QStyleOptionMenuItem* item = type == CT_MenuBarItem ? pictureandcaption(option) : nullptr;
    if (item == nullptr)
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    const int picture = pixelMetric(PM_SmallIconSize, option, widget);
    const QSize caption = item->fontMetrics.size(Qt::TextSingleLine, item->text);
    const QSize both(picture + picturegap + caption.width(), qMax(picture, caption.height()));
    return QProxyStyle::sizeFromContents(type, option, both, widget);
}

void Tmenubarstyle::drawControl(ControlElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const
{
    const QStyleOptionMenuItem* item =
        element == CE_MenuBarItem ? pictureandcaption(option) : nullptr;
    if (item == nullptr) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The base style paints the entry's face (and its highlight) without picture or caption.
    // An entry reached from the keyboard (Alt, then the arrow keys) shows as if open: the
    // base style would show it no different from the others, though the bar has the focus.
    // The pointer passing over an entry selects it too, but gives the bar no focus.
    const bool keyboard = (item->state & State_Selected) && widget != nullptr && widget->hasFocus();
    QStyleOptionMenuItem face = *item;
    face.icon = QIcon();
    face.text.clear();
    if (keyboard)
        face.state |= State_Sunken;
    QProxyStyle::drawControl(element, &face, painter, widget);

    const bool enabled = item->state & State_Enabled;
    const bool open = keyboard || ((item->state & State_Selected) && (item->state & State_Sunken));
    const int picture = pixelMetric(PM_SmallIconSize, option, widget);
    const QSize caption = item->fontMetrics.size(Qt::TextSingleLine, item->text);
    const int width = picture + picturegap + caption.width();
    const QRect& r = item->rect;
    const int left = r.left() + (r.width() - width) / 2;
    const QRect picturerect(left, r.top() + (r.height() - picture) / 2, picture, picture);
    const QRect captionrect(left + picture + picturegap, r.top(), caption.width(), r.height());

    item->icon.paint(painter, picturerect, Qt::AlignCenter,
                     enabled ? QIcon::Normal : QIcon::Disabled);
    drawItemText(painter, captionrect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                 item->palette, enabled, item->text,
                 open ? QPalette::HighlightedText : QPalette::ButtonText);
}
