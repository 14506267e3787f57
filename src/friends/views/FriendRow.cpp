/*
 * Draws a friend row itself and keeps two optional child widgets, the status badge and the squish
 * pill. apply() takes a FriendRowLook and skips equal ones. When the pet changed, it drops the
 * cached pet image; it also refreshes the badge, the spoken name and the pill. Hover and the
 * pill's focus both switch a HoverFade through updateReveal(). The fade's value drives the hover
 * ground, the chevron and the pill's opacity. The pill is made by ensurePill() the first time the
 * reveal turns on, and placeChildren() places it and the badge on each look or size change.
 */
#include "FriendRow.h"

#include "friends/FriendsListLook.h"
#include "friends/views/HoverFade.h"
#include "friends/views/PlainToolTip.h"
#include "friends/views/RowPillFocus.h"
#include "pixel/PixelLayer.h"
#include "ui/Font.h"
#include "ui/Palette.h"
#include "ui/RoundedTextButton.h"
#include "ui/StageCard.h"
#include "ui/StatusBadge.h"

#include <QKeyEvent>
#include <QPainter>

namespace kerplin {

namespace {

// Drawn at the right edge while the row is hovered; placeChildren() always keeps its width clear
// to the right of the pill.
const QString chevron = QStringLiteral("›");

// Only the pet's kind, expression and decoration come from the row look; still is set so the pet
// is drawn unmoving.
PetSpriteLook spriteLook(const FriendRowLook& look)
{
    PetSpriteLook sprite;
    sprite.kind = look.petKind;
    sprite.expression = look.expression;
    sprite.decoration = look.decoration;
    sprite.still = true;
    return sprite;
}

} // namespace

FriendRow::FriendRow(FriendRowLook look, const Clock& clock, Scheduler& scheduler, QWidget* parent)
    : QAbstractButton(parent)
    , m_fade(new HoverFade(this, clock, scheduler))
    , m_pillFocus(new RowPillFocus(this))
{
    // Each fade step updates the pill through followFade; the row's own ground and chevron read
    // the same value in paintEvent.
    connect(m_fade, &HoverFade::changed, this, &FriendRow::followFade);
    // A focused pill keeps the reveal on even after the pointer has left the row.
    connect(m_pillFocus, &RowPillFocus::focusChanged, this, &FriendRow::updateReveal);
    setFixedHeight(FriendsListLook::rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Tab only, so a mouse click does not move the keyboard focus to the row.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleDescription(FriendRowLook::openHint);
    // clicked comes from mouse presses, from Space through QAbstractButton, and from Return
    // through keyPressEvent's click().
    connect(this, &QAbstractButton::clicked, this, &FriendRow::openRequested);
    // Differs from any real look, so the first apply sets everything.
    m_look.id = QStringLiteral("\n");
    apply(look);
    adoptAccessible(this);
}

void FriendRow::apply(const FriendRowLook& look)
{
    // Equal looks return at once, so an unchanged look costs no repaint.
    if (look == m_look)
        return;
    // Only a change of pet kind, expression or decoration drops the cached image; text or opacity
    // changes keep reusing it.
    const bool petChanged = look.petKind != m_look.petKind || look.expression != m_look.expression
        || look.decoration != m_look.decoration;
    m_look = look;
    if (petChanged)
        m_pet = QImage();
    if (m_look.badge) {
        // The badge is made on first need; later it is only hidden, never deleted, when a look has
        // no icon.
        if (!m_badge)
            m_badge = new StatusBadge(m_look.badge, badgeSize, false, false, this);
        m_badge->setIcon(m_look.badge);
        m_badge->setAccessibleName(m_look.badgeAccessibleName);
        m_badge->show();
    } else if (m_badge) {
        m_badge->hide();
    }
    // Not the button's text: an "&" in a name would become a shortcut. The row speaks for the
    // texts and the badge it draws or holds.
    QStringList spoken {m_look.name, m_look.statusText};
    if (m_look.badge)
        spoken << m_look.badgeAccessibleName;
    // Empty texts are dropped so the join never leaves a bare separator: a name with no status is
    // spoken as the name alone.
    spoken.removeAll(QString());
    setAccessibleName(spoken.join(QStringLiteral(", ")));
    // Until the pill exists, the look waits for ensurePill(), which applies it then.
    applyPill();
    placeChildren();
    update();
}

void FriendRow::ensurePill()
{
    if (m_pill)
        return;
    // A child of the row, hidden until followFade shows it.
    m_pill = new RoundedTextButton(RoundedTextButton::Style::pill(Palette::background(), Palette::ink()),
        FriendRowLook::squishText, this);
    m_pill->hide();
    m_pillFocus->setPill(m_pill);
    connect(m_pill, &QAbstractButton::clicked, this, &FriendRow::squishIfReady);
    // The new pill takes the current look and position at once, because earlier apply() calls
    // skipped it.
    applyPill();
    placeChildren();
}

void FriendRow::applyPill()
{
    if (!m_pill)
        return;
    m_pill->setText(m_look.pillText);
    // Cooling, it takes no press but keeps the focus a Space gave it (a disabled pill would hand the
    // focus on to the row, which the next Space opens); "보냈어요" is said as its description.
    m_pill->setConfirming(m_look.cooling);
    m_pill->setFillOpacity(m_look.pillOpacity);
    setPlainToolTip(m_pill, m_look.squishName);
    if (m_look.cooling)
        m_pill->setAccessibleDescription(m_look.pillText);
    m_pill->setAccessibleName(m_look.squishName);
    // Resized to its hint after each text change so placeChildren() can right-align it by its
    // width.
    m_pill->resize(m_pill->sizeHint());
}

void FriendRow::squishIfReady()
{
    // The pill stays enabled while cooling, so this check stops squishes from a press, its key and
    // the named action alike.
    if (m_look.cooling)
        return;
    Q_EMIT squishRequested();
}

QStringList FriendRow::accessibleActionNames() const
{
    // The second action is named by the look's squish name, the same string doAccessibleAction
    // matches against.
    return {QAccessibleActionInterface::pressAction(), m_look.squishName};
}

QList<QWidget*> FriendRow::accessibleParts() const
{
    // Before the first hover, the list holds a null pointer.
    return {m_pill};
}

void FriendRow::doAccessibleAction(const QString& name)
{
    if (name == QAccessibleActionInterface::pressAction())
        click();
    else if (name == m_look.squishName)
        squishIfReady();
}

void FriendRow::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    updateReveal();
}

double FriendRow::hoverStrength() const
{
    return m_fade->value();
}

void FriendRow::updateReveal()
{
    // Either the pointer or the pill's focus keeps the reveal on. The pill is made before the fade
    // starts, so followFade has a widget to show.
    const bool on = m_hovering || m_pillFocus->isFocused();
    if (on)
        ensurePill();
    m_fade->setOn(on);
}

void FriendRow::followFade()
{
    if (!m_pill)
        return;
    const double strength = m_fade->value();
    m_pill->setOpacity(strength);
    // The pill stays visible through the fade-out until strength reaches 0, then hides.
    m_pill->setVisible(m_fade->isOn() || strength > 0);
}

QRect FriendRow::petRect() const
{
    const int side = PixelLayer::frameSide(petScale);
    // Vertically centred: in a row 60 high, a side of 40 gives y = 10.
    return {horizontalPadding, (height() - side) / 2, side, side};
}

int FriendRow::textLeft() const
{
    // right() is the last column inside the rect, hence + 1. Left 8 and a side of 40 give right
    // 47, so the text starts at 48 + 14 = 62.
    return petRect().right() + 1 + petSpacing;
}

int FriendRow::textRight() const
{
    // The texts give way to the pill while it shows.
    return (m_fade->isOn() && m_pill ? m_pill->x() - trailingSpacing : width() - horizontalPadding);
}

QString FriendRow::shownName() const
{
    // Cut against the current text width, which shrinks while the pill shows.
    return QFontMetrics(Font::mulmaru()).elidedText(m_look.name, Qt::ElideRight, textRight() - textLeft());
}

QSize FriendRow::sizeHint() const
{
    // A preferred width of six row heights only; the Expanding policy lets the row take whatever
    // its layout gives.
    return {FriendsListLook::rowHeight * 6, FriendsListLook::rowHeight};
}

void FriendRow::placeChildren()
{
    const QRect pet = petRect();
    if (m_badge) {
        // Puts the badge's bottom-right corner on the pet's, then shifts it by badgeOffset, 10
        // right and 6 down, so it overhangs the pet.
        const QPoint corner = pet.bottomRight() + QPoint(1, 1) - QPoint(badgeSize, badgeSize);
        m_badge->move(corner + badgeOffset);
    }
    if (!m_pill)
        return;
    const int chevronWidth = QFontMetrics(Font::chosun()).horizontalAdvance(chevron);
    // The pill ends trailingSpacing left of the chevron's column, whether or not the chevron is
    // drawn at the moment.
    const int right = width() - horizontalPadding - chevronWidth - trailingSpacing;
    m_pill->move(right - m_pill->width(), (height() - m_pill->height()) / 2);
}

void FriendRow::resizeEvent(QResizeEvent*)
{
    placeChildren();
}

void FriendRow::enterEvent(QEnterEvent*)
{
    setHovering(true);
}

void FriendRow::leaveEvent(QEvent*)
{
    setHovering(false);
}

void FriendRow::keyPressEvent(QKeyEvent* event)
{
    // Return opens the friend as Space and a click do; one the pill leaves to its row is no
    // press on the row, which the user never reached.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Without focus, the Return came from the pill. It is ignored and passed further up, so it
        // never opens the friend.
        if (hasFocus())
            click();
        else
            event->ignore();
        return;
    }
    // Space and every other key get QAbstractButton's own handling.
    QAbstractButton::keyPressEvent(event);
}

bool FriendRow::hitButton(const QPoint& pos) const
{
    // A disabled pill passes its clicks on to the row: they must not open the friend.
    if (m_pill && m_pill->isVisible() && m_pill->geometry().contains(pos))
        return false;
    return rect().contains(pos);
}

QImage FriendRow::petImage(const PetSpriteLook& look, qreal devicePixelRatio, bool desaturated)
{
    QImage image = PixelLayer::render(look.pixels(), petScale, devicePixelRatio);
    // Desaturation needs a 32-bit ARGB buffer so each scan line can be read as QRgb. qGray weighs
    // red, green and blue into one grey, and alpha is kept.
    if (desaturated) {
        image = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int grey = qGray(line[x]);
                line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
            }
        }
    }
    return image;
}

void FriendRow::paintHoverGround(QPainter& painter, const QRect& box, const QWidget* row)
{
    // Static, so code without a FriendRow can paint the same rounded ground.
    StageCard::paint(painter, QRectF(box), cornerRadius, row);
}

void FriendRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double strength = m_fade->value();
    // At strength 0 no ground is painted, so a row that is not hovered stays on the page's
    // background.
    if (strength > 0) {
        painter.setOpacity(strength);
        paintHoverGround(painter, rect(), this);
        painter.setOpacity(1.0);
    }

    const qreal ratio = devicePixelRatioF();
    // Redrawn when apply() cleared the image or the pixel ratio changed, such as after the window
    // moves to a display with another ratio.
    if (m_pet.isNull() || m_pet.devicePixelRatio() != ratio)
        m_pet = petImage(spriteLook(m_look), ratio);
    painter.setOpacity(m_look.petOpacity);
    painter.drawImage(petRect().topLeft(), m_pet);
    painter.setOpacity(1.0);

    const QFontMetrics nameMetrics(Font::mulmaru());
    const QFontMetrics statusMetrics(Font::chosunSmall());
    const int left = textLeft();
    const int top = (height() - nameMetrics.height() - statusMetrics.height()) / 2;
    painter.setFont(Font::mulmaru());
    painter.setPen((m_look.working ? Palette::title() : Palette::subtext()).current(this));
    painter.drawText(QRect(left, top, textRight() - left, nameMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, shownName());

    const QRect statusLine(left, top + nameMetrics.height(), textRight() - left, statusMetrics.height());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush((m_look.working ? Palette::working() : Palette::caption()).current(this));
    // The dot sits one point below the status line's centre, at the left edge of the text column.
    painter.drawEllipse(QRectF(left, statusLine.center().y() + 1 - dotSize / 2.0, dotSize, dotSize));
    painter.setFont(Font::chosunSmall());
    painter.setPen((m_look.working ? Palette::subtext() : Palette::caption()).current(this));
    // The status text starts after the dot and its gap, 6 + 5 = 11 points in.
    const QRect statusText = statusLine.adjusted(dotSize + dotSpacing, 0, 0, 0);
    painter.drawText(statusText, Qt::AlignLeft | Qt::AlignVCenter,
        statusMetrics.elidedText(m_look.statusText, Qt::ElideRight, statusText.width()));

    // The chevron fades in with the hover ground, at the same opacity.
    if (strength > 0) {
        painter.setOpacity(strength);
        painter.setFont(Font::chosun());
        painter.setPen(Palette::caption().current(this));
        painter.drawText(
            rect().adjusted(0, 0, -horizontalPadding, 0), Qt::AlignRight | Qt::AlignVCenter, chevron);
    }
}

} // namespace kerplin
