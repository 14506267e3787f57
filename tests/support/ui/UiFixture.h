#pragma once

#include "ui/WindowAppearance.h"

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <cstdlib>

namespace kerplin::test {

// Plays the owner of every window the test opens: each one, those open now and those polished
// while the fixture lives, is drawn in the fixture's appearance.
class AppearanceFixture final : public QObject
{
public:
    explicit AppearanceFixture(Appearance appearance = Appearance::light)
    {
        qApp->installEventFilter(this);
        set(appearance);
    }
    void set(Appearance appearance)
    {
        m_appearance = appearance;
        for (QWidget* window : QApplication::topLevelWidgets())
            WindowAppearance::set(window, appearance);
    }
    Appearance appearance() const { return m_appearance; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish && watched->isWidgetType())
            WindowAppearance::set(static_cast<QWidget*>(watched)->window(), m_appearance);
        return false;
    }

private:
    Appearance m_appearance = Appearance::light;
};

inline bool near(const QColor& a, const QColor& b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// `top` drawn over `bottom`, both straight (not premultiplied) colours.
inline QColor over(const QColor& top, const QColor& bottom)
{
    const double a = top.alphaF() + bottom.alphaF() * (1 - top.alphaF());
    if (a <= 0)
        return QColor(0, 0, 0, 0);
    const auto mix = [&](double t, double b) {
        return (t * top.alphaF() + b * bottom.alphaF() * (1 - top.alphaF())) / a;
    };
    QColor c;
    c.setRgbF(mix(top.redF(), bottom.redF()), mix(top.greenF(), bottom.greenF()),
        mix(top.blueF(), bottom.blueF()), a);
    return c;
}

// How many pixels of `area` are `color`.
inline int count(const QImage& image, const QRect& area, const QColor& color, int tolerance = 2)
{
    int n = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            n += near(image.pixelColor(x, y), color, tolerance);
    return n;
}

// The widget and its children on a transparent ground, in straight ARGB.
inline QImage grabbed(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image.convertToFormat(QImage::Format_ARGB32);
}

// What the top-level `window` shows once its pending updates are painted: its window's own
// pixels, painted as the screen gets them. A grab draws through a painter, which also shows a
// graphics effect's scale or opacity that the window's painting leaves out.
inline QImage onScreen(QWidget& window)
{
    QCoreApplication::processEvents();
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_ARGB32);
}

// `image` laid on a ground of `color` with `margin` around it, as it would stand on a page.
inline QImage onGround(const QImage& image, const QColor& color, int margin = 8)
{
    QImage ground(image.size() + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32);
    ground.fill(color);
    QPainter painter(&ground);
    painter.drawImage(QPoint(margin, margin), image);
    return ground;
}

// With KERPLIN_SCREENSHOT_DIR set, keeps `image` there as `name`.png, and a copy four times larger
// (nearest neighbour) for looking at.
inline void keepShot(const QImage& image, const QString& name)
{
    const QByteArray dir = qgetenv("KERPLIN_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    const QString base = QString::fromLocal8Bit(dir) + QLatin1Char('/') + name;
    image.save(base + QStringLiteral(".png"));
    image.scaled(image.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .save(base + QStringLiteral("@4x.png"));
}

} // namespace kerplin::test
