#include "PageFadeLayer.h"

#include <QPainter>

namespace kerplin {

PageFadeLayer::PageFadeLayer(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

QPixmap PageFadeLayer::pictureOf(QWidget* page)
{
    // QWidget::grab draws the page's window ground behind it unless the page says it has none.
    // QWidget::render would not, but it draws through a painter, which places a child's own
    // graphics effect twice offset.
    const bool hadNoGround = page->testAttribute(Qt::WA_NoSystemBackground);
    page->setAttribute(Qt::WA_NoSystemBackground);
    QPixmap picture = page->grab();
    page->setAttribute(Qt::WA_NoSystemBackground, hadNoGround);
    return picture;
}

void PageFadeLayer::setPictures(std::vector<Picture> pictures)
{
    m_pictures = std::move(pictures);
    update();
}

void PageFadeLayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (const Picture& picture : m_pictures) {
        if (picture.opacity <= 0 || picture.pixmap.isNull())
            continue;
        painter.setOpacity(picture.opacity);
        painter.drawPixmap(picture.at, picture.pixmap);
    }
}

} // namespace kerplin
