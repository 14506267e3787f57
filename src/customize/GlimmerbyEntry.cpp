/*
 * Draws the home page's today's-mate row as one button. The two pets are child sprite views that
 * ignore the mouse, so presses reach the button; placePets sets them on the row's bottom line
 * again on every resize. The frame, caption, name and chevron are painted in paintEvent, and enter
 * and leave events switch the fill.
 */
#include "GlimmerbyEntry.h"

#include "pet/PetSpriteView.h"
#include "ui/FocusRingShape.h"
#include "ui/Font.h"
#include "ui/Palette.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace kerplin {

namespace {

constexpr int petScale = 2;
// The sprite is 16 pixels drawn at scale 2: 32 points a side.
constexpr int petSide = 16 * petScale;
constexpr int petOverlap = 8;
constexpr int paddingX = 10;
constexpr int paddingY = 8;
constexpr int gap = 10;
const QString chevron = QStringLiteral("›");

PetSpriteView* stillPet(PetKind kind, std::optional<Decoration> decoration, QWidget* parent)
{
    PetSpriteLook look;
    look.kind = kind;
    look.decoration = std::move(decoration);
    look.still = true;
    auto* view = new PetSpriteView(look, petScale, parent);
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    return view;
}

int textHeight()
{
    // Caption line, a 2-point gap, then the name line; paintEvent uses the same gap.
    return QFontMetrics(Font::chosunSmall()).height() + 2 + QFontMetrics(Font::mulmaru()).height();
}

} // namespace

GlimmerbyEntry::GlimmerbyEntry(
    PetKind myPet, std::optional<Decoration> myDecoration, Friend mate, QWidget* parent)
    : QAbstractButton(parent)
    , m_mate(std::move(mate))
    , m_myPet(stillPet(myPet, std::move(myDecoration), this))
    , m_matePet(stillPet(m_mate.petKind, m_mate.decoration, this))
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    FocusRingShape::setRadius(this, 12);
    setAccessibleName(caption + QLatin1Char(' ') + m_mate.name);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    placePets();
}

QSize GlimmerbyEntry::sizeHint() const
{
    // If the text block is 40 tall, taller than the 32-point pets, the row asks for 40 + 2 × 8 =
    // 56.
    const int content = std::max(petSide, textHeight());
    return QSize(324, content + 2 * paddingY);
}

void GlimmerbyEntry::placePets()
{
    // Both stand on the row's bottom line, the mate's pet over the user's.
    const int content = height() - 2 * paddingY;
    // Centers the pet box within the content: at height 56 the content is 40, the bottom line
    // falls at 8 + 36 = 44, and the pets' tops at 12.
    const int bottom = paddingY + (content + petSide) / 2;
    m_myPet->move(paddingX, bottom - petSide);
    // The mate's pet sits 8 points over the user's, at x = 10 + 32 − 8 = 34, and raise draws it on
    // top.
    m_matePet->move(paddingX + petSide - petOverlap, bottom - petSide);
    m_matePet->raise();
}

void GlimmerbyEntry::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    placePets();
}

void GlimmerbyEntry::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void GlimmerbyEntry::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void GlimmerbyEntry::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-point inset puts the 1-point edge on whole pixels.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = m_hovering ? Palette::stage().current(this) : Palette::surface().current(this);
    // At rest the surface color is drawn at 55% of its alpha; under the pointer the stage color is
    // drawn as it is.
    if (!m_hovering)
        fill.setAlphaF(fill.alphaF() * 0.55);
    QColor edge = Palette::line().current(this);
    edge.setAlphaF(edge.alphaF() * 0.7);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(frame, 12, 12);

    const QFontMetrics captionMetrics(Font::chosunSmall());
    const QFontMetrics nameMetrics(Font::mulmaru());
    const int chevronWidth = nameMetrics.horizontalAdvance(chevron);
    // Text starts after both pets and the gap: 10 + 64 − 8 + 10 = 76.
    const int textLeft = paddingX + 2 * petSide - petOverlap + gap;
    const int textRight = width() - paddingX - chevronWidth - gap;
    const int top = (height() - textHeight()) / 2;

    painter.setFont(Font::chosunSmall());
    painter.setPen(Palette::caption().current(this));
    painter.drawText(QRect(textLeft, top, textRight - textLeft, captionMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, caption);
    painter.setFont(Font::mulmaru());
    painter.setPen(Palette::title().current(this));
    painter.drawText(
        QRect(textLeft, top + captionMetrics.height() + 2, textRight - textLeft, nameMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        nameMetrics.elidedText(m_mate.name, Qt::ElideRight, textRight - textLeft));
    painter.setPen(Palette::caption().current(this));
    painter.drawText(
        QRect(width() - paddingX - chevronWidth, 0, chevronWidth, height()), Qt::AlignCenter, chevron);
}

} // namespace kerplin
