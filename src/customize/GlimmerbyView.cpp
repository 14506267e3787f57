#include "GlimmerbyView.h"

#include "base/Clock.h"
#include "base/RandomSource.h"
#include "base/Scheduler.h"
#include "base/UserCalendar.h"
#include "core/AppState.h"
#include "core/DecorationCatalog.h"
#include "customize/GlimmerbyNameLayout.h"
#include "customize/GlimmerbyShareCard.h"
#include "customize/GlimmerbyStage.h"
#include "customize/ShareFolder.h"
#include "friends/FriendProfileLook.h"
#include "friends/FriendStore.h"
#include "pet/SquishyPet.h"
#include "ui/AccessibleElement.h"
#include "ui/BackButton.h"
#include "ui/BackHeader.h"
#include "ui/Font.h"
#include "ui/LineText.h"
#include "ui/Palette.h"
#include "ui/RoundedTextButton.h"
#include "ui/WrappedText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QtMath>

#include <array>
#include <cmath>

namespace kerplin {

namespace {

constexpr int spacing = 14;

// The wide filled share button, with the share symbol before its title or, for a
// confirmation, the text alone.
RoundedTextButton::Style shareStyle(bool withSymbol)
{
    return RoundedTextButton::Style::slab(Palette::filled(), 12, 44,
        withSymbol ? RoundedTextButton::Mark::share : RoundedTextButton::Mark::none);
}

} // namespace

GlimmerbyView::GlimmerbyView(AppState& state, FriendStore& store, Friend mate, ShareAnchor* anchor,
    QWidget* parent, Environment environment)
    : QWidget(parent)
    , m_state(state)
    , m_store(store)
    , m_mate(std::move(mate))
    , m_anchor(anchor ? anchor : new ShareAnchor(this))
    , m_env(std::move(environment))
    , m_myKind(state.petKind.value())
    , m_myDecorationID(state.wornDecorationID.value())
{
    if (!m_env.scheduler)
        m_env.scheduler = &Scheduler::main();
    if (!m_env.clock)
        m_env.clock = &Clock::system();
    if (!m_env.calendar)
        m_env.calendar = &UserCalendar::system();
    if (!m_env.random)
        m_env.random = &RandomSource::system();
    if (!m_env.playSound)
        m_env.playSound = [](PetKind) {};
    if (!m_env.shareFolder)
        m_env.shareFolder = &ShareFolder::path;

    m_look = GlimmerbyLook::make(today(), m_state.nickname.value());

    m_header = new QWidget(this);
    auto* header = new BackHeader(GlimmerbyLook::title, m_header);
    connect(header, &BackHeader::backPressed, this, &GlimmerbyView::backRequested);
    m_date = new LineText(m_look.dateText, Font::chosunSmall(), Palette::caption(), m_header);

    m_stage = new GlimmerbyStage(m_env.backdrops, m_look.season, petScale, pageWidth, this);
    m_stage->setRounding(16, &Palette::line());
    SquishyPet* matePet = makePet(m_mate.petKind, m_mate.decoration);
    matePet->setToolTip(m_mate.squishActionName());
    matePet->setAccessibleName(m_mate.squishActionName());
    // The page's one action: a Tab stop where it stands, pressed by Space as by a click.
    matePet->setFocusPolicy(Qt::TabFocus);
    connect(matePet, &SquishyPet::pressBegan, this, [this] {
        if (m_state.soundOn.value())
            m_env.playSound(m_mate.petKind);
        // The store's cooldown decides whether it really goes out.
        m_store.sendSquish(m_mate);
    });
    m_stage->setPet(1, matePet);
    makeMyPet();

    m_myName = new LineText(m_look.myName, Font::mulmaru(), Palette::title(), this);
    m_myName->setAlignment(Qt::AlignHCenter);
    m_mateName = new LineText(m_mate.name, Font::mulmaru(), Palette::title(), this);
    m_mateName->setAlignment(Qt::AlignHCenter);
    m_line = new WrappedText(GlimmerbyLook::lineText, Font::chosun(), Palette::subtext(), this);
    m_share = new RoundedTextButton(shareStyle(true), GlimmerbyLook::shareText, this);
    connect(m_share, &QAbstractButton::clicked, this, &GlimmerbyView::share);
    if (m_anchor) {
        m_anchor->setView(m_share);
        connect(m_anchor, &ShareAnchor::finished, this, &GlimmerbyView::shareEnded);
    }
    m_error = new WrappedText({}, Font::chosunSmall(), Palette::subtext(), this);
    m_error->hide();
    m_note = new WrappedText(GlimmerbyLook::noteText, Font::chosunSmall(), Palette::caption(), this);

    // The page shows nothing else of the store, but follows it as the other pages do. A squish
    // sent shows nowhere on the page but the pet's squash: a screen reader hears it as the pet's
    // description while the next one waits, as the profile's button says it.
    const auto followCooling = [this, matePet] {
        matePet->setAccessibleDescription(
            m_store.isCooling(m_mate.id) ? FriendProfileLook::coolingText : QString());
    };
    connect(&m_store, &FriendStore::changed, this, [this, followCooling] {
        update();
        // Told before the store holds the new value.
        QMetaObject::invokeMethod(this, followCooling, Qt::QueuedConnection);
    });
    followCooling();
    // Published values are delivered before they are stored: look after the assignment. The
    // date also follows the turn of the day the ledger sees.
    subscribeEach(
        this,
        [this] {
            QMetaObject::invokeMethod(
                this, [this] { refresh(); }, Qt::QueuedConnection);
        },
        m_state.nickname, m_state.petKind, m_state.wornDecorationID, m_state.day.dayKey);

    setFixedWidth(pageWidth);
    layOut();
    watchForTheNextDay();
}

GlimmerbyView::~GlimmerbyView() = default;

SquishyPet* GlimmerbyView::makePet(PetKind kind, std::optional<Decoration> decoration)
{
    SquishyPet::Inputs inputs;
    inputs.kind = kind;
    inputs.scale = petScale;
    inputs.decoration = std::move(decoration);
    inputs.keepsFloor = true;
    inputs.showsShadow = true;
    inputs.breathes = true;
    inputs.receivedPulse = 0;
    return new SquishyPet(std::move(inputs), m_stage, *m_env.scheduler, *m_env.clock, *m_env.random);
}

void GlimmerbyView::makeMyPet()
{
    m_myKind = m_state.petKind.value();
    m_myDecorationID = m_state.wornDecorationID.value();
    SquishyPet* pet = makePet(m_myKind, DecorationCatalog::find(m_env.decorations, m_myDecorationID));
    connect(pet, &SquishyPet::pressBegan, this, [this] {
        if (m_state.soundOn.value())
            m_env.playSound(m_myKind);
    });
    m_stage->setPet(0, pet);
}

SquishyPet* GlimmerbyView::myPet() const
{
    return static_cast<SquishyPet*>(m_stage->me());
}

SquishyPet* GlimmerbyView::matePet() const
{
    return static_cast<SquishyPet*>(m_stage->friendPet());
}

QAbstractButton* GlimmerbyView::shareButton() const
{
    return m_share;
}

QWidget* GlimmerbyView::backButton() const
{
    return m_header->findChild<BackHeader*>()->backButton();
}

QWidget* GlimmerbyView::myNameText() const
{
    return m_myName;
}

QWidget* GlimmerbyView::mateNameText() const
{
    return m_mateName;
}

QString GlimmerbyView::shareButtonText() const
{
    return m_share->text();
}

void GlimmerbyView::setShareConfirmation(const QString& confirmation)
{
    // A confirmation stands alone in place of the symbol and the title.
    m_share->setStyle(shareStyle(confirmation.isEmpty()));
    m_share->setTitle(confirmation.isEmpty() ? GlimmerbyLook::shareText : confirmation);
}

void GlimmerbyView::setSharing(bool sharing)
{
    m_sharing = sharing;
    m_share->setEnabled(!sharing);
    m_share->setOpacity(sharing ? 0.6 : 1.0);
}

QDate GlimmerbyView::today() const
{
    return m_env.clock->now().toTimeZone(m_env.calendar->timeZone()).date();
}

void GlimmerbyView::watchForTheNextDay()
{
    const QDateTime now = m_env.clock->now();
    const QDateTime next = today().addDays(1).startOfDay(m_env.calendar->timeZone());
    // A moment past the turn, and never a spin when the clock reads oddly.
    const qint64 ms = std::max<qint64>(now.msecsTo(next) + 50, 1000);
    m_nextDay.cancel();
    m_nextDay = m_env.scheduler->after(Scheduler::Ms(ms), this, [this] {
        m_nextDay = {};
        refresh();
    });
}

void GlimmerbyView::refresh()
{
    m_refreshQueued = false;
    const GlimmerbyLook look = GlimmerbyLook::make(today(), m_state.nickname.value());
    if (look.today != m_look.today || !m_nextDay.isActive())
        watchForTheNextDay();
    if (look != m_look) {
        m_look = look;
        m_date->setText(look.dateText);
        m_stage->setSeason(look.season);
        m_myName->setText(look.myName);
        layOut();
    }
    // A kind is fixed for a pet: another kind or decoration is another pet.
    if (m_state.petKind.value() != m_myKind || m_state.wornDecorationID.value() != m_myDecorationID)
        makeMyPet();
}

void GlimmerbyView::share()
{
    if (m_sharing)
        return;
    setSharing(true);
    m_confirmationReset.cancel();
    setShareConfirmation({});
    if (!m_error->isHidden()) {
        m_error->hide();
        layOut();
    }
    refresh();
    GlimmerbyShareCard card;
    card.backdrops = m_env.backdrops;
    card.season = m_look.season;
    card.date = m_look.today;
    card.myName = m_look.myName;
    card.myPet = m_state.petKind.value();
    card.myDecoration = DecorationCatalog::find(m_env.decorations, m_state.wornDecorationID.value());
    card.friendName = m_mate.name;
    card.friendPet = m_mate.petKind;
    card.friendDecoration = m_mate.decoration;
    // A card that could not be written is dropped without a word; the log says why.
    if (const auto folder = m_env.shareFolder()) {
        if (const auto path = card.writePNG(*folder); path && m_anchor)
            m_anchor->share(*path);
    }
    setSharing(false);
}

void GlimmerbyView::shareEnded(ShareAnchor::Outcome outcome)
{
    const bool worked = outcome == ShareAnchor::Outcome::copied || outcome == ShareAnchor::Outcome::saved;
    m_confirmationReset.cancel();
    if (worked) {
        setShareConfirmation(
            outcome == ShareAnchor::Outcome::copied ? GlimmerbyLook::copiedText : GlimmerbyLook::savedText);
        m_confirmationReset
            = m_env.scheduler->after(confirmationDuration, this, [this] { setShareConfirmation({}); });
    } else {
        setShareConfirmation({});
        m_error->setText(outcome == ShareAnchor::Outcome::copyFailed ? GlimmerbyLook::copyFailedText
                                                                     : GlimmerbyLook::saveFailedText);
    }
    m_error->setVisible(!worked);
    layOut();
}

void GlimmerbyView::layOut()
{
    const int width = pageWidth;
    int y = 0;
    auto* header = m_header->findChild<BackHeader*>();
    const int headerHeight = std::max(header->sizeHint().height(), m_date->sizeHint().height());
    // A little over the text's advance, so the date is never cut.
    const int dateWidth = m_date->sizeHint().width() + 2;
    m_header->setGeometry(0, y, width, headerHeight);
    // The title takes what the date leaves, with the default spacing between them.
    header->setGeometry(0, 0, width - dateWidth - 6, headerHeight);
    m_date->setGeometry(width - dateWidth, (headerHeight - m_date->sizeHint().height()) / 2, dateWidth,
        m_date->sizeHint().height());
    y += headerHeight + spacing;

    m_stage->move(0, y);
    y += m_stage->height() + spacing - 6;

    // The names sit under their pets, each cut to its frame.
    const int nameHeight = QFontMetrics(Font::mulmaru()).height();
    const std::array<QRectF, 2> names = GlimmerbyNameLayout::place(width, nameHeight);
    const auto placeName = [y](LineText* text, const QRectF& frame) {
        const int left = qFloor(frame.left());
        text->setGeometry(left, y, qCeil(frame.right()) - left, qRound(frame.height()));
    };
    placeName(m_myName, names[0]);
    placeName(m_mateName, names[1]);
    y += nameHeight + spacing;

    const int lineHeight = m_line->heightForWidth(width);
    m_line->setGeometry(0, y, width, lineHeight);
    y += lineHeight + spacing + 2;

    m_share->setGeometry(0, y, width, 44);
    y += 44 + spacing;

    if (!m_error->isHidden()) {
        const int errorHeight = m_error->heightForWidth(width);
        m_error->setGeometry(0, y, width, errorHeight);
        y += errorHeight + spacing;
    }

    const int noteHeight = m_note->heightForWidth(width);
    m_note->setGeometry(0, y, width, noteHeight);
    y += noteHeight;

    setFixedHeight(y);
}

QSize GlimmerbyView::sizeHint() const
{
    return QSize(pageWidth, height());
}

void GlimmerbyView::paintEvent(QPaintEvent*)
{
    // The day is read again at every redraw; bringing the page up to date waits for the paint
    // to end, as it moves and repaints what is drawn.
    if (!m_refreshQueued && today() != m_look.today) {
        m_refreshQueued = true;
        QMetaObject::invokeMethod(
            this, [this] { refresh(); }, Qt::QueuedConnection);
    }
}

void GlimmerbyView::showEvent(QShowEvent* event)
{
    refresh();
    QWidget::showEvent(event);
}

} // namespace kerplin
