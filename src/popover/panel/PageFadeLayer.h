#pragma once

#include <QPixmap>
#include <QPoint>
#include <QWidget>

#include <vector>

namespace kerplin {

// Draws pictures of pages while they slide and fade, above the root's glass. Pages are drawn
// from pictures rather than faded live: a page holds widgets that have graphics effects of their
// own (a pressed button's squash, the stage's bouncing pet), and Qt draws an effect inside
// another effect with a painter already busy on the device, or twice offset. The layer takes no
// mouse events.
class PageFadeLayer final : public QWidget
{
    Q_OBJECT
public:
    struct Picture
    {
        QPixmap pixmap;
        QPoint at;
        double opacity = 1;
    };

    explicit PageFadeLayer(QWidget* parent = nullptr);

    // A picture of `page` as it draws itself on the glass: its children and no window ground
    // behind them.
    static QPixmap pictureOf(QWidget* page);

    void setPictures(std::vector<Picture> pictures);
    const std::vector<Picture>& pictures() const { return m_pictures; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Picture> m_pictures;
};

} // namespace kerplin
