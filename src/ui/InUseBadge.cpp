/*
 * Sizes and paints the in-use capsule from one layout of side padding, dot, spacing and title in
 * the small text font, so sizeHint and paintEvent agree on where each piece goes.
 */
#include "ui/InUseBadge.h"

#include "ui/AccessibleElement.h"
#include "ui/Font.h"
#include "ui/Palette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace kerplin {

namespace {
constexpr double dot = 6;
constexpr double spacing = 4;
constexpr double sidePadding = 8;
constexpr double verticalPadding = 3;
} // namespace

InUseBadge::InUseBadge(QString title, QWidget* parent)
    : QWidget(parent)
    , m_title(std::move(title))
{
    // Read as text, not as a nameless filler.
    AccessibleElement::setStaticText(this);
    // Clicks pass through to whatever lies under the badge.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(m_title);
}

QSize InUseBadge::sizeHint() const
{
    const QFontMetricsF metrics(Font::chosunSmall());
    const double width = sidePadding * 2 + dot + spacing + metrics.horizontalAdvance(m_title);
    // The height takes the taller of dot and text line, plus padding above and below; both sides
    // round up so a fractional advance never cuts the title.
    const double height = verticalPadding * 2 + std::max(dot, metrics.height());
    return QSize(qCeil(width), qCeil(height));
}

void InUseBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = rect();
    // Half the height as radius makes both ends full semicircles.
    const double radius = frame.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::inUseBackground().current(this));
    painter.drawRoundedRect(frame, radius, radius);

    const double centreY = frame.center().y();
    painter.setBrush(Palette::working().current(this));
    painter.drawEllipse(QRectF(sidePadding, centreY - dot / 2, dot, dot));

    painter.setFont(Font::chosunSmall());
    painter.setPen(Palette::inUseText().current(this));
    const QRectF text(
        sidePadding + dot + spacing, 0, frame.width() - sidePadding * 2 - dot - spacing, frame.height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, m_title);
}

} // namespace kerplin
