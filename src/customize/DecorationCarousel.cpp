/*
 * Builds the decoration half of the customize page and keeps its texts in step with the model and
 * the app state. The constructor builds either the empty card alone or the stage (period line,
 * row, name with badge, status) plus an action row under it, and in both cases has the tab bar
 * made on whichever widget serves as the stage. Model changes re-apply the texts and kick the
 * frame ticker, whose frames refresh the row until the model stops moving. The stage paints its
 * card background through the event filter, and the tab bar is placed again on show, on resize and
 * after the stage resizes.
 */
#include "customize/DecorationCarousel.h"

#include "core/AppState.h"
#include "customize/CarouselRow.h"
#include "customize/EmptyDecorationCard.h"
#include "customize/FrameTicker.h"
#include "ui/Font.h"
#include "ui/InUseBadge.h"
#include "ui/LineText.h"
#include "ui/Palette.h"
#include "ui/RoundedTextButton.h"
#include "ui/StageCard.h"
#include "ui/WrappedText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace kerplin {

namespace {
constexpr int tabInset = 8;
constexpr int stageRadius = 14;
constexpr int statusMinimumHeight = 15;
} // namespace

DecorationCarousel::DecorationCarousel(Services services, const MakeTabs& makeTabs, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_model(m_services.state, m_services.catalog, m_services.playSound, m_services.scheduler,
          m_services.clock, this)
{
    // At each frame the ticker asks the model whether the glide, the drag or the bounce still
    // moves, and it stops asking once none does.
    m_ticker = new FrameTicker(
        m_services.scheduler, m_services.clock,
        [this](const QDateTime& now) { return m_model.isMoving(now); }, this);
    connect(m_ticker, &FrameTicker::frameDue, this, &DecorationCarousel::frame);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(14);

    // With an empty catalog only the card is built: the row, the texts and the button stay null,
    // which is why applyTexts returns early and frame() checks m_row.
    if (m_model.count() == 0) {
        m_empty = new EmptyDecorationCard(this);
        page->addWidget(m_empty);
        // The card doubles as the stage, so makeTabs and placeTabs have one widget to anchor to in
        // either case.
        m_stage = m_empty;
    } else {
        m_stage = new QWidget(this);
        m_stage->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_stage->installEventFilter(this);
        m_period = new WrappedText(QString(), Font::chosunSmall(), Palette::caption(), m_stage);
        m_row = new CarouselRow(m_services.state, m_model, m_services.scheduler, m_stage);
        m_name = new LineText(QString(), Font::mulmaru(), Palette::title(), m_stage);
        m_badge = new InUseBadge(CarouselRules::wornText, m_stage);
        m_status = new WrappedText(QString(), Font::chosunSmall(), Palette::caption(), m_stage);
        // Keeps the stage's height steady while the status text is empty, as it is for every look
        // but revealed.
        m_status->setMinimumHeight(statusMinimumHeight);

        auto* nameRow = new QHBoxLayout;
        nameRow->setSpacing(6);
        nameRow->addStretch(1);
        nameRow->addWidget(m_name, 0, Qt::AlignVCenter);
        nameRow->addWidget(m_badge, 0, Qt::AlignVCenter);
        nameRow->addStretch(1);

        auto* rows = new QVBoxLayout(m_stage);
        rows->setContentsMargins(0, 12, 0, 10);
        rows->setSpacing(6);
        rows->addWidget(m_period);
        rows->addWidget(m_row);
        // The layout's own 6 points come after a spacer too: 4 more make the name row's top padding.
        rows->addSpacing(4);
        rows->addLayout(nameRow);
        rows->addWidget(m_status);
        page->addWidget(m_stage);

        m_actionRow = new QWidget(this);
        // The row keeps the button's height even while only the hint shows, so the page does not
        // jump as the selection moves between owned and unowned items.
        m_actionRow->setMinimumHeight(RoundedTextButton::Style::action(true).height);
        m_action = new RoundedTextButton(RoundedTextButton::Style::action(true), QString(), m_actionRow);
        m_hint = new WrappedText(QString(), Font::chosunSmall(), Palette::caption(), m_actionRow);
        auto* action = new QVBoxLayout(m_actionRow);
        action->setContentsMargins(0, 0, 0, 0);
        action->addWidget(m_action);
        action->addWidget(m_hint, 0, Qt::AlignVCenter);
        page->addWidget(m_actionRow);

        // One button toggles: a worn item is taken off, any other is worn; applyTexts shows it
        // only for owned items.
        connect(m_action, &QAbstractButton::clicked, this, [this] {
            const Decoration& shown = m_model.items()[m_model.shownIndex()];
            if (m_model.isWorn(shown))
                m_model.takeOff();
            else
                m_model.wearShown();
        });
    }
    // The tab bar is a child of the stage, laid out by no layout; raise keeps it above the stage's
    // children, and show makes it visible as a child added by hand.
    m_tabs = makeTabs(m_stage);
    m_tabs->raise();
    m_tabs->show();

    // The model signals selection, drag and bounce changes; kicking draws once at once and keeps
    // drawing until the motion rests.
    connect(&m_model, &DecorationCarouselModel::changed, this, [this] {
        applyTexts();
        m_ticker->kick();
    });
    // Owned and worn decorations, progress and the pet kind may change while the page is open;
    // look once the assignment has landed.
    AppState& state = m_services.state;
    // Each of these fields queues its own zero-delay call, so a burst of changes applies the texts
    // once per change.
    subscribeEach(
        this, [this] { QTimer::singleShot(0, this, [this] { applyTexts(); }); }, state.ownedDecorationIDs,
        state.wornDecorationID, state.petKind, state.day.dayKey, state.day.todaySeconds,
        state.day.recordRevision);
    applyTexts();
}

int DecorationCarousel::heightForWidth(int width) const
{
    // The height follows whichever layout was built: the card alone, or the stage with the action
    // row.
    return layout()->totalHeightForWidth(width);
}

void DecorationCarousel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only a show the app causes resets the selection and clears the new-decoration flag; a
    // window-system show such as un-minimizing is spontaneous and keeps the user's place.
    if (!event->spontaneous())
        m_model.comeOnScreen();
    placeTabs();
}

void DecorationCarousel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeTabs();
}

void DecorationCarousel::placeTabs()
{
    // The top trailing corner, 8 points in on both sides: a 340-wide stage and an 80-wide tab bar
    // put the bar at (252, 8).
    m_tabs->move(m_stage->width() - m_tabs->width() - tabInset, tabInset);
}

bool DecorationCarousel::eventFilter(QObject* watched, QEvent* event)
{
    // Handled here so the stage draws only its card; its children paint themselves over it
    // afterwards.
    if (watched == m_stage && event->type() == QEvent::Paint) {
        QPainter painter(m_stage);
        StageCard::paint(painter, QRectF(m_stage->rect()), stageRadius, this);
        return true;
    }
    if (watched == m_stage && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, [this] { placeTabs(); });
    return QWidget::eventFilter(watched, event);
}

void DecorationCarousel::frame()
{
    if (m_row)
        m_row->refresh();
}

void DecorationCarousel::applyTexts()
{
    if (m_model.count() == 0)
        return;
    // shownIndex clamps the selection into the list, so this index is valid while count is above
    // zero.
    const Decoration& shown = m_model.items()[m_model.shownIndex()];
    const DecorationLook look = m_model.look(shown);
    const QString status = m_model.statusText(shown);
    const bool worn = m_model.isWorn(shown);
    m_period->setText(CarouselRules::periodLine(shown, look));
    // A hidden decoration shows "?" in place of its name.
    m_name->setText(look == DecorationLook::hidden ? QStringLiteral("?") : shown.name);
    m_badge->setVisible(worn);
    m_status->setText(status);
    // The slot offset 0 names the middle slot, the one shown.
    m_row->setAccessibleName(CarouselRules::slotAccessibilityLabel(shown, look, 0, worn, status));
    // Where in the row it is: decorations not yet known share one name, and a move between two
    // of them would otherwise change nothing a screen reader says.
    m_row->setAccessibleDescription(
        QStringLiteral("%1 / %2").arg(m_model.shownIndex() + 1).arg(m_model.count()));

    // Only an owned decoration gets the wear or take-off button; any other shows the hint on how
    // to earn it.
    const bool owned = look == DecorationLook::owned;
    m_action->setVisible(owned);
    m_hint->setVisible(!owned);
    if (owned) {
        m_action->setText(worn ? QStringLiteral("해제하기") : QStringLiteral("착용하기"));
        // The style flips with the worn state, so wearing and taking off look different.
        m_action->setStyle(RoundedTextButton::Style::action(!worn));
        m_action->setToolTip(shown.summary);
    } else {
        m_hint->setText(m_model.hint(shown));
    }
    // Redraws the row so its slots match the new texts even when nothing is moving.
    m_row->refresh();
}

} // namespace kerplin
