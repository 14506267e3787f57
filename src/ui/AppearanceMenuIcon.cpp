/*
 * Draws the appearance-menu picture: a disc in the palette's menu icon background, then a 12 by 12
 * pixel-art glyph chosen by the mode, each character mapped to a fill colour. paint draws in a
 * 24-unit square scaled to any target. image renders it once into a bitmap at a pixel ratio. The
 * icon engine calls paint on every draw with its owner window's appearance, so one icon follows a
 * window whose appearance changes.
 */
#include "AppearanceMenuIcon.h"

#include "model/HexColor.h"
#include "ui/Palette.h"
#include "ui/WindowAppearance.h"

#include <QIconEngine>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <array>

namespace kerplin {

namespace {

constexpr int gridSize = 12;
constexpr qreal cell = 1.5;
// Centres the 18-unit grid in the 24-unit square: (24 - 12 × 1.5) / 2 = 3, so cells run from 3 to
// 21.
constexpr qreal origin = (AppearanceMenuIcon::side - gridSize * cell) / 2;

// 12 rows of 12 characters each; "." and any character without a colour are left clear.
using Glyph = std::array<const char*, gridSize>;

constexpr Glyph systemGlyph {
    "............",
    "............",
    "....ssmm....",
    "...sssmmm...",
    "..ssssmmmm..",
    "..sksssmkm..",
    "..scssmmcm..",
    "..ssssmmmm..",
    "...sssmmm...",
    "....ssmm....",
    "............",
    "............",
};
constexpr Glyph lightGlyph {
    "............",
    ".....rr.....",
    "..r......r..",
    "....ssss....",
    "...ssssss...",
    ".r.skssks.r.",
    ".r.cssssc.r.",
    "...ssssss...",
    "....ssss....",
    "..r......r..",
    ".....rr.....",
    "............",
};
constexpr Glyph darkGlyph {
    "............",
    "....mmmm..t.",
    "...mmm......",
    "..mmm.....t.",
    "..mmm.......",
    "..kkm.......",
    "..mcm.......",
    "..mmmn......",
    "...mmmn.....",
    "....mnnnn...",
    ".....nnn....",
    "............",
};

// Any mode other than light or dark, system included, gets the system glyph.
const Glyph& glyphOf(AppearanceMode mode)
{
    switch (mode) {
    case AppearanceMode::light:
        return lightGlyph;
    case AppearanceMode::dark:
        return darkGlyph;
    case AppearanceMode::system:
        break;
    }
    return systemGlyph;
}

// The colour text of a glyph character, or nullptr for a clear cell.
const char16_t* colorText(char c)
{
    // Each letter is a colour role; 's' and 't' share one colour.
    switch (c) {
    case 'r':
        return u"#E8A33A";
    case 's':
    case 't':
        return u"#F2C66D";
    case 'm':
        return u"#F1E3B3";
    case 'n':
        return u"#D9C690";
    case 'k':
        return u"#3A3230";
    case 'c':
        return u"#EFB7A8";
    default:
        return nullptr;
    }
}

class MenuIconEngine final : public QIconEngine
{
public:
    // const is cast away only to fit QPointer<QWidget>; the widget is only read, and the pointer
    // turns null once it is destroyed.
    MenuIconEngine(AppearanceMode mode, const QWidget* owner)
        : m_mode(mode)
        , m_owner(const_cast<QWidget*>(owner))
    { }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        AppearanceMenuIcon::paint(*painter, m_mode, rect, WindowAppearance::of(m_owner));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // Starts transparent so the corners outside the disc stay clear.
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        AppearanceMenuIcon::paint(
            painter, m_mode, QRectF(QPointF(0, 0), size), WindowAppearance::of(m_owner));
        return pixmap;
    }
    QIconEngine* clone() const override { return new MenuIconEngine(m_mode, m_owner); }

private:
    AppearanceMode m_mode;
    QPointer<QWidget> m_owner; // only read
};

} // namespace

void AppearanceMenuIcon::paint(
    QPainter& painter, AppearanceMode mode, const QRectF& target, Appearance appearance)
{
    painter.save();
    painter.translate(target.topLeft());
    // Maps the 24-unit drawing onto the target: a 48 × 48 target scales by 2, so each 1.5-unit
    // cell covers 3 pixels.
    painter.scale(target.width() / side, target.height() / side);
    painter.setPen(Qt::NoPen);

    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Palette::menuIconBackground().resolved(appearance));
    painter.drawEllipse(QRectF(0, 0, side, side));

    // Hard cell edges, as pixel art wants them.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const Glyph& glyph = glyphOf(mode);
    for (int r = 0; r < gridSize; ++r) {
        for (int c = 0; c < gridSize; ++c) {
            if (const char16_t* text = colorText(glyph[r][c]))
                painter.fillRect(
                    QRectF(origin + c * cell, origin + r * cell, cell, cell), colorFromHex(text));
        }
    }
    // Gives back the caller's transform, pen, brush and render hints.
    painter.restore();
}

QImage AppearanceMenuIcon::image(AppearanceMode mode, Appearance appearance, qreal devicePixelRatio)
{
    // Rounds up to whole pixels: a ratio of 1.25 gives 30, and 1.1 gives ceil(26.4) = 27.
    const int pixels = qCeil(side * devicePixelRatio);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        paint(painter, mode, QRectF(0, 0, pixels, pixels), appearance);
    }
    // Lets Qt take the bitmap as about 24 logical points at any ratio.
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

QIcon AppearanceMenuIcon::icon(AppearanceMode mode, const QWidget* owner)
{
    return QIcon(new MenuIconEngine(mode, owner));
}

} // namespace kerplin
