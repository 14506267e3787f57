/*
 * Builds the rounded button from a Style value: the presets fill in fonts, palette colours, sizes
 * and policies, applyStyle puts them on the widget, and paintEvent draws the shape, fill, inner
 * border, mark and title from the same fields. Size hints come from the measured title, padding
 * and mark unless the style fixes a width. The confirming flag blocks pointer hits and Space or
 * Select and reads as disabled to assistive technology. The pressed and clicked connections feed
 * setTitle's choice of whether a new title is announced or made quiet.
 */
#include "RoundedTextButton.h"

#include "ui/FocusRingShape.h"
#include "ui/Font.h"
#include "ui/Palette.h"
#include "ui/ScreenReaderEvents.h"
#include "ui/SymbolShapes.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <optional>
#include <utility>

namespace kerplin {

namespace {
constexpr qreal borderWidth = 1;
// The checkmark: about as tall as an 11-point bold symbol.
constexpr QSizeF checkmarkSize {9, 8};
constexpr qreal checkmarkStroke = 1.8;
constexpr qreal checkmarkSpacing = 6;
// The share symbol: a 13-point semibold symbol.
constexpr QSizeF shareSize {13, 13};
constexpr qreal shareSpacing = 8;

// The points are fractions of the box: the stroke starts 55% down the left edge, bottoms out 38%
// across, and ends at the top-right corner; in the 9 × 8 box the bend is at (3.42, 8) from the
// box's corner.
void paintCheckmark(QPainter& painter, QRectF box, const QColor& color)
{
    QPainterPath path;
    path.moveTo(box.left(), box.top() + box.height() * 0.55);
    path.lineTo(box.left() + box.width() * 0.38, box.bottom());
    path.lineTo(box.right(), box.top());
    QPen pen(color, checkmarkStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.strokePath(path, pen);
}

// A mark's size and the room between it and the title.
struct MarkLook
{
    QSizeF size;
    qreal spacing = 0;
};

// Mark::none falls through to the empty look, size 0 × 0 and spacing 0, which markWidth reads as
// no mark.
MarkLook markLook(RoundedTextButton::Mark mark)
{
    switch (mark) {
    case RoundedTextButton::Mark::none:
        break;
    case RoundedTextButton::Mark::checkmark:
        return {checkmarkSize, checkmarkSpacing};
    case RoundedTextButton::Mark::share:
        return {shareSize, shareSpacing};
    }
    return {};
}
} // namespace

RoundedTextButton::Style RoundedTextButton::Style::bordered()
{
    Style style;
    style.font = Font::chosunSmall();
    style.fill = &Palette::surface();
    style.border = &Palette::line();
    style.radius = 10;
    style.height = 28;
    style.disabledOpacity = 0.45;
    style.focusRadius = style.radius;
    return style;
}

RoundedTextButton::Style RoundedTextButton::Style::field()
{
    Style style;
    style.font = Font::chosun();
    style.text = &Palette::ink();
    style.fill = &Palette::surface();
    style.pressedFill = &Palette::stage();
    // Grows where its row leaves room, as a push button does.
    style.widthPolicy = QSizePolicy::Minimum;
    style.border = &Palette::line();
    style.radius = 8;
    // The height of the field beside it too.
    style.height = 30;
    style.disabledOpacity = 0.45;
    style.focusRadius = style.radius;
    return style;
}

RoundedTextButton::Style RoundedTextButton::Style::pill(
    const DynamicColor& text, const DynamicColor& fill, const DynamicColor* outline, int horizontalPadding)
{
    Style style;
    style.font = Font::chosunSmall();
    style.text = &text;
    style.fill = &fill;
    style.border = outline;
    style.capsule = true;
    style.height = 28;
    style.horizontalPadding = horizontalPadding;
    return style;
}

RoundedTextButton::Style RoundedTextButton::Style::wide(
    const DynamicColor* text, const DynamicColor* fill, const DynamicColor* border, Mark mark)
{
    Style style;
    style.font = Font::mulmaru();
    style.text = text;
    style.fill = fill;
    style.border = border;
    style.radius = 10;
    style.height = 40;
    style.widthPolicy = QSizePolicy::Expanding;
    style.mark = mark;
    style.focusPolicy = Qt::StrongFocus;
    style.pointingCursor = false;
    return style;
}

RoundedTextButton::Style RoundedTextButton::Style::action(bool strong)
{
    Style style;
    style.font = Font::mulmaru();
    style.text = strong ? &Palette::background() : &Palette::ink();
    style.fill = strong ? &Palette::ink() : &Palette::surface();
    style.border = strong ? nullptr : &Palette::line();
    style.radius = 12;
    style.height = 40;
    style.preferredWidth = 120;
    style.widthPolicy = QSizePolicy::Expanding;
    style.focusPolicy = Qt::StrongFocus;
    return style;
}

RoundedTextButton::Style RoundedTextButton::Style::slab(
    const DynamicColor& fill, qreal radius, int height, Mark mark)
{
    Style style;
    style.font = Font::mulmaru();
    style.text = &Palette::background();
    style.fill = &fill;
    style.radius = radius;
    style.height = height;
    style.widthPolicy = QSizePolicy::Expanding;
    style.mark = mark;
    return style;
}

RoundedTextButton::RoundedTextButton(const Style& style, const QString& title, QWidget* parent)
    : QAbstractButton(parent)
    , m_style(style)
{
    applyStyle();
    setTitle(title);
    adoptAccessible(this);
    // Any press, by key, pointer or assistive technology, makes the next title its answer.
    connect(this, &QAbstractButton::pressed, this, [this] { m_pressedSinceRetitle = true; });
    connect(this, &QAbstractButton::clicked, this, [this] { m_pressedSinceRetitle = true; });
}

void RoundedTextButton::setStyle(const Style& style)
{
    // The defaulted operator== compares every field, colour pointers by address, so only a real
    // change relays out and repaints.
    if (style == m_style)
        return;
    m_style = style;
    applyStyle();
}

void RoundedTextButton::applyStyle()
{
    setFont(m_style.font);
    setFocusPolicy(m_style.focusPolicy);
    if (m_style.pointingCursor)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    // The height is always fixed; it comes only from style.height through the size hints.
    setSizePolicy(m_style.widthPolicy, QSizePolicy::Fixed);
    FocusRingShape::setRadius(this, m_style.focusRadius);
    updateGeometry();
    update();
}

void RoundedTextButton::setTitle(const QString& title)
{
    if (title == text())
        return;
    // A title that comes back by itself ("복사" once "복사했어요" has been shown long enough) is
    // no news to a screen reader, which said the one before it.
    const bool comesBack = title == m_titleBefore && !m_pressedSinceRetitle;
    m_titleBefore = text();
    m_pressedSinceRetitle = false;
    {
        // The guard lives only for the setText call inside this block, so only that one name
        // change is made quiet.
        std::optional<ScreenReaderEvents::QuietName> quiet;
        if (comesBack)
            quiet.emplace(this);
        setText(title);
    }
    updateGeometry();
    update();
}

void RoundedTextButton::setConfirming(bool confirming)
{
    // A press in progress is let up, so the button is not left drawn or tracked as down while it
    // takes no presses.
    if (confirming)
        setDown(false);
    // std::exchange stores the new flag and returns the old one; an unchanged flag, or no
    // assistive technology listening, sends no event.
    if (std::exchange(m_confirming, confirming) == confirming || !QAccessible::isActive())
        return;
    QAccessible::State changed;
    changed.disabled = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void RoundedTextButton::addAccessibleState(QAccessible::State& state) const
{
    if (m_confirming)
        state.disabled = true;
}

QStringList RoundedTextButton::accessibleActionNames() const
{
    return {QAccessibleActionInterface::pressAction()};
}

void RoundedTextButton::doAccessibleAction(const QString&)
{
    click();
}

void RoundedTextButton::setFillOpacity(double opacity)
{
    if (opacity == m_fillOpacity)
        return;
    m_fillOpacity = opacity;
    update();
}

void RoundedTextButton::setOpacity(double opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

qreal RoundedTextButton::markWidth() const
{
    const MarkLook mark = markLook(m_style.mark);
    // Checkmark: 9 + 6 = 15; share: 13 + 8 = 21; none: 0.
    return mark.size.width() > 0 ? mark.size.width() + mark.spacing : 0;
}

qreal RoundedTextButton::titleWidth() const
{
    // Glyph advances are fractional: measured whole, a title would be cut or drawn off centre.
    return QFontMetricsF(font()).horizontalAdvance(text());
}

QSize RoundedTextButton::sizeHint() const
{
    if (m_style.preferredWidth > 0)
        return {m_style.preferredWidth, m_style.height};
    // Example: a title measured at 40.3 with padding 12 and a checkmark gives ceil(40.3 + 24 + 15)
    // = ceil(79.3) = 80.
    return {int(std::ceil(titleWidth() + 2 * m_style.horizontalPadding + markWidth())), m_style.height};
}

QSize RoundedTextButton::minimumSizeHint() const
{
    // Expanding buttons may shrink to no width in a crowded row; the others never go below their
    // natural size.
    return m_style.widthPolicy == QSizePolicy::Expanding ? QSize(0, m_style.height) : sizeHint();
}

bool RoundedTextButton::hitButton(const QPoint& pos) const
{
    // While confirming no point hits, so no pointer press can start.
    if (m_confirming)
        return false;
    if (!m_style.capsule)
        return rect().contains(pos);
    // Only points inside the rounded ends count, so the corners outside the curve take no clicks.
    const qreal radius = m_style.height / 2.0;
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), radius, radius);
    return capsule.contains(pos);
}

void RoundedTextButton::keyPressEvent(QKeyEvent* event)
{
    // Space and Select are swallowed so no keyboard press starts; other keys, Tab among them, go
    // on to the base class.
    if (m_confirming && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Select)) {
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void RoundedTextButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity());
    const QRectF box(rect());
    // A capsule takes half the actual height, so its ends stay round whatever height the layout
    // gives it.
    const qreal radius = m_style.capsule ? box.height() / 2 : m_style.radius;
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    const DynamicColor* fill = isDown() && m_style.pressedFill ? m_style.pressedFill : m_style.fill;
    if (fill) {
        QColor color = fill->current(this);
        // The fill's alpha is scaled here and the painter's opacity set above applies on top: fill
        // opacity 0.5 at button opacity 0.5 ends at a quarter.
        color.setAlphaF(color.alphaF() * m_fillOpacity);
        painter.fillPath(shape, color);
    }
    if (m_style.border) {
        // The line's outer side lies on the shape's edge.
        const qreal inset = borderWidth / 2;
        QPainterPath edge;
        // The inset of half the 1-point width keeps the whole stroke inside the shape, and the
        // radius shrinks by the same 0.5 so the line follows the fill's curve.
        edge.addRoundedRect(box.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
        painter.strokePath(edge, QPen(m_style.border->current(this), borderWidth));
    }

    // The mark and the title as one row, centred, starting on a whole point so that the pixel
    // font's strokes stay sharp.
    const QColor color = m_style.text ? m_style.text->current(this)
                                      : palette().color(QPalette::Active, QPalette::WindowText);
    const qreal textWidth = titleWidth();
    // Example: a 60-point box, a 30-point title and a checkmark (15) give x = round(30 − 22.5) =
    // round(7.5) = 8.
    qreal x = std::round(box.center().x() - (textWidth + markWidth()) / 2);
    const QSizeF mark = markLook(m_style.mark).size;
    const QRectF markBox(QPointF(x, box.center().y() - mark.height() / 2), mark);
    switch (m_style.mark) {
    case Mark::none:
        break;
    case Mark::checkmark:
        paintCheckmark(painter, markBox, color);
        break;
    case Mark::share:
        // The symbol's arrow reaches a point above its box: the box sits a point high.
        SymbolShapes::paintShare(painter, markBox.translated(0, -1), color);
        break;
    }
    x += markWidth();
    painter.setPen(color);
    // The extra point leaves room for the fractional advance after x was rounded, so the last
    // glyph is not cut off by the rectangle.
    painter.drawText(QRectF(x, 0, textWidth + 1, box.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace kerplin
