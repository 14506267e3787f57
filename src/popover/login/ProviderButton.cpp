/*
 * Draws one provider's sign-in button: a rounded fill, a one-wide outline for every provider but
 * GitHub, the mark or a busy spinner, and the text, centred together as one group. apply() copies
 * a LoginLook::Button into the widget and moves and shows the spinner; resizeEvent moves it again.
 * Colours are read from their DynamicColor at each paint, and the mark's image is cached until its
 * colour or the screen density changes.
 */
#include "ProviderButton.h"

#include "ui/Font.h"
#include "ui/Palette.h"
#include "ui/ProgressSpinner.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kerplin {

namespace {
const DynamicColor& clearColor()
{
    // Fully transparent, so paintEvent's alpha test skips the outline for GitHub.
    static const DynamicColor clear {Qt::transparent, Qt::transparent};
    return clear;
}
} // namespace

ProviderButton::ProviderButton(
    AuthProvider provider, const std::optional<ProviderLogo>& logo, Scheduler& scheduler, QWidget* parent)
    : QAbstractButton(parent)
    , m_provider(provider)
    , m_logo(logo)
    , m_spinner(new ProgressSpinner(scheduler, this))
{
    setFont(Font::mulmaru());
    setAccessibleName(LoginLook::accessibleName(provider));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_spinner->hide();
}

const DynamicColor& ProviderButton::textColor() const
{
    return m_provider == AuthProvider::github ? Palette::background() : Palette::title();
}

const DynamicColor& ProviderButton::fillColor() const
{
    return m_provider == AuthProvider::github ? Palette::ink() : Palette::surface();
}

const DynamicColor& ProviderButton::borderColor() const
{
    return m_provider == AuthProvider::github ? clearColor() : Palette::dashed();
}

void ProviderButton::apply(const LoginLook::Button& look)
{
    setText(look.text);
    // Set only when it differs, so reapplying the same look leaves the name untouched.
    if (accessibleName() != look.accessibleName)
        setAccessibleName(look.accessibleName);
    setEnabled(look.enabled);
    m_showsProgress = look.showsProgress;
    m_opacity = look.opacity;
    // Must follow the m_showsProgress and text updates above, since hasIcon() and contentWidth(),
    // and so iconRect(), depend on both.
    placeSpinner();
    m_spinner->setVisible(look.showsProgress);
    update();
}

int ProviderButton::contentWidth() const
{
    const int text = fontMetrics().horizontalAdvance(this->text());
    // E.g. a text 60 wide with an icon gives 16 + 8 + 60 = 84.
    return hasIcon() ? iconSide + iconSpacing + text : text;
}

QRect ProviderButton::iconRect() const
{
    if (!hasIcon())
        return {};
    // E.g. a button 300 wide with content 84 puts the icon at x = 108, the text at 132.
    const int left = (width() - contentWidth()) / 2;
    return {left, (height() - iconSide) / 2, iconSide, iconSide};
}

QRect ProviderButton::textRect() const
{
    const int textWidth = fontMetrics().horizontalAdvance(text());
    const int left = (width() - contentWidth()) / 2 + (hasIcon() ? iconSide + iconSpacing : 0);
    return {left, 0, textWidth, height()};
}

QSize ProviderButton::sizeHint() const
{
    // No padding is added: the width is the content's, and the height is at least 40.
    return {contentWidth(), std::max(minimumHeight, fontMetrics().height())};
}

QSize ProviderButton::minimumSizeHint() const
{
    // The button never asks for less than its content, so a layout cannot cut the text.
    return sizeHint();
}

void ProviderButton::placeSpinner()
{
    m_spinner->move(iconRect().topLeft());
}

void ProviderButton::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    placeSpinner();
}

QImage ProviderButton::logoImage(const QColor& color, qreal devicePixelRatio)
{
    // Renders again when nothing is cached yet, or when the text colour or the device pixel ratio
    // changed since the last image.
    if (m_logoImage.isNull() || m_logoColor != color || m_logoImage.devicePixelRatio() != devicePixelRatio) {
        // Rounded up to whole pixels: at a ratio of 1.25 the 16-point mark is rendered at 20 × 20.
        const int pixels = int(std::ceil(iconSide * devicePixelRatio));
        m_logoImage = m_logo->image(QSize(pixels, pixels), color);
        m_logoImage.setDevicePixelRatio(devicePixelRatio);
        m_logoColor = color;
    }
    return m_logoImage;
}

void ProviderButton::paintEvent(QPaintEvent*)
{
    // The spinner is a child widget, so it is given the text colour here rather than being drawn
    // by this painter.
    const QColor text = textColor().current(this);
    m_spinner->setColor(text);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Applies to the fill, outline, mark and text drawn below, not to the spinner child.
    painter.setOpacity(m_opacity);

    const QRectF area = rect();
    QPainterPath shape;
    shape.addRoundedRect(area, cornerRadius, cornerRadius);
    painter.fillPath(shape, fillColor().current(this));
    const QColor border = borderColor().current(this);
    if (border.alpha() > 0) {
        // One point wide, wholly inside the shape.
        painter.setPen(QPen(border, 1));
        painter.setBrush(Qt::NoBrush);
        // The radius shrinks by the same half point as the inset, so the stroke follows the fill's
        // curve.
        painter.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
    }

    // While busy, the spinner stands in the icon rectangle and the mark is not drawn.
    if (!m_showsProgress && m_logo) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(iconRect(), logoImage(text, devicePixelRatioF()));
    }
    painter.setPen(text);
    painter.drawText(textRect(), Qt::AlignLeft | Qt::AlignVCenter, this->text());
}

} // namespace kerplin
