/*
 * Builds the pet stage as one widget whose layout stacks the pet area, the name row, the
 * description and the lineup. An event filter paints the card, the floor shadow and the divider
 * behind them. The model decides which kind is shown, and each change comes back to showKind.
 * showKind makes a new pet when the kind differs, cross-fading from the old one when animated, and
 * retargets the lineup's dimming. A FrameTicker calls frame while isMoving reports a bounce or
 * fade in flight, and frame pushes the squish and opacities into each pet's StageEffect.
 */
#include "customize/PetChooser.h"

#include "base/Children.h"
#include "core/AppState.h"
#include "core/DecorationCatalog.h"
#include "customize/CurrentPetRow.h"
#include "customize/FrameTicker.h"
#include "customize/LineupButton.h"
#include "customize/StageEffect.h"
#include "pet/SquishyPet.h"
#include "ui/FocusHandOver.h"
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
#include <QTimer>
#include <QVBoxLayout>

namespace kerplin {

namespace {
constexpr int stageRadius = 14;
constexpr int tabInset = 8;
constexpr QSizeF floorShadow {70, 5};
// The floor shadow tucks 12 points up into the pet area.
constexpr int shadowTuck = 12;
// 100 − 12 + 5 = 93: the layout reserves 93 points, while placePets and frame measure the
// 100-point area the pets stand in from the same top.
constexpr int petAreaBlock = PetChooser::petAreaHeight - shadowTuck + int(floorShadow.height());

const std::array<QString, 6>& descriptions()
{
    static const std::array<QString, 6> texts {
        QStringLiteral("칸칸이 나뉜 초콜릿. 누른 칸이 쏙 들어가요."),
        QStringLiteral("왁스를 바른 단단한 버터. 누르면 겉이 바사삭 깨져요."),
        QStringLiteral("폭신한 찐빵. 누르면 김이 폴폴 나요."),
        QStringLiteral("소다 샤베트. 누르면 얼음 결정이 사르르 흘러내려요."),
        QStringLiteral("오돌토돌 땅콩. 누르면 통 하고 튀어요."),
        QStringLiteral("꿀이 꽉 찬 벌집. 누르면 꿀이 퐁퐁 솟아올라요."),
    };
    return texts;
}
} // namespace

QString PetChooser::description(PetKind kind)
{
    // size_t(kind) must be below 6, the array's size; each PetKind indexes its own text.
    return descriptions()[size_t(kind)];
}

PetChooser::PetChooser(Services services, const MakeTabs& makeTabs, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_model(m_services.state, m_services.playSound, m_services.scheduler, m_services.clock, this)
    , m_stage(new QWidget(this))
    , m_petArea(new QWidget(m_stage))
    , m_name(new LineText(QString(), Font::mulmaru(), Palette::title(), m_stage))
    , m_badge(new InUseBadge(QStringLiteral("사용 중"), m_stage))
    , m_description(new WrappedText(QString(), Font::chosunSmall(), Palette::caption(), m_stage))
    , m_confirm(
          new RoundedTextButton(RoundedTextButton::Style::action(true), QStringLiteral("선택하기"), this))
    , m_currentRow(new CurrentPetRow(this))
{
    // The ticker asks isMoving to decide whether more frames are due; kick wakes it after a
    // change.
    m_ticker = new FrameTicker(
        m_services.scheduler, m_services.clock, [this](const QDateTime& now) { return isMoving(now); }, this);
    connect(m_ticker, &FrameTicker::frameDue, this, &PetChooser::frame);

    m_petArea->setFixedHeight(petAreaBlock);
    // The pet area only holds a place in the layout, so presses pass through it.
    m_petArea->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Through the filter the chooser paints the stage and places the pets again when the stage is
    // resized or laid out.
    m_stage->installEventFilter(this);
    m_stage->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    nameRow->addStretch(1);
    nameRow->addWidget(m_name, 0, Qt::AlignVCenter);
    nameRow->addWidget(m_badge, 0, Qt::AlignVCenter);
    nameRow->addStretch(1);

    auto* lineup = new QHBoxLayout;
    lineup->setSpacing(10);
    lineup->addStretch(1);
    for (PetKind kind : EnumCases<PetKind>::all) {
        auto* button = new LineupButton(kind, m_stage);
        m_lineup[size_t(kind)] = button;
        lineup->addWidget(button, 0, Qt::AlignBottom);
        // A lineup press only asks the model to look; the stage changes when the model reports
        // shownChanged.
        connect(button, &QAbstractButton::clicked, this, [this, kind] { m_model.lookAt(kind); });
    }
    lineup->addStretch(1);

    auto* stageRows = new QVBoxLayout(m_stage);
    stageRows->setContentsMargins(16, 14, 16, 12);
    stageRows->setSpacing(6);
    stageRows->addWidget(m_petArea);
    stageRows->addSpacing(6 + 4); // spacers take the place of the spacing
    stageRows->addLayout(nameRow);
    stageRows->addWidget(m_description);
    stageRows->addSpacing(6 + 10 + 1 + 6); // the divider with its padding, then the lineup
    stageRows->addLayout(lineup);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(14);
    page->addWidget(m_stage);
    page->addWidget(m_confirm);
    page->addWidget(m_currentRow);

    // The tabs are a child of the stage and must stay above the pets, which are made later and
    // would stack over them.
    m_tabs = makeTabs(m_stage);
    m_tabs->raise();

    connect(m_confirm, &QAbstractButton::clicked, this, [this] { m_model.choose(); });
    // Each bounce step wakes the ticker, so the squish is drawn while it moves.
    connect(&m_model.bounce(), &PetBounce::changed, m_ticker, &FrameTicker::kick);
    connect(&m_model, &PetChooserModel::shownChanged, this, &PetChooser::showKind);
    // Assignments reach subscribers before the field holds them: look once they have landed.
    m_services.state.petKind.subscribe(
        this, [this](PetKind) { QTimer::singleShot(0, this, [this] { showKind(false); }); });
    // Deferred like the kind, for the same reason; only the live pet takes the new decoration, and
    // a pet still fading out keeps its old one.
    m_services.state.wornDecorationID.subscribe(this, [this](const std::optional<QString>&) {
        QTimer::singleShot(0, this, [this] {
            if (m_pet)
                m_pet->setDecoration(wornDecoration());
        });
    });

    // The first pet appears without a fade.
    showKind(false);
}

PetChooser::~PetChooser() = default;

LineupButton* PetChooser::lineupButton(PetKind kind) const
{
    return m_lineup[size_t(kind)];
}

const QString& PetChooser::shownName() const
{
    return m_name->text();
}

const QString& PetChooser::description() const
{
    return m_description->text();
}

int PetChooser::heightForWidth(int width) const
{
    return layout()->totalHeightForWidth(width);
}

std::optional<Decoration> PetChooser::wornDecoration() const
{
    // Looks up the state's worn ID in the catalog handed in with the services.
    return DecorationCatalog::find(m_services.catalog, m_services.state.wornDecorationID());
}

SquishyPet* PetChooser::makePet(PetKind kind)
{
    SquishyPet::Inputs inputs;
    inputs.kind = kind;
    inputs.scale = petScale;
    inputs.decoration = wornDecoration();
    inputs.keepsFloor = true;
    // The stage paints its own floor shadow in paintStage, so the pet draws none.
    inputs.showsShadow = false;
    inputs.breathes = false;
    auto* pet = new SquishyPet(inputs, m_stage, m_services.scheduler, m_services.clock);
    pet->setAccessibleName(name(kind) + QStringLiteral(" 눌러 보기"));
    // A Tab stop where it stands on the page, pressed by Space as by a click.
    pet->setFocusPolicy(Qt::TabFocus);
    connect(pet, &SquishyPet::pressBegan, this, [this] { m_model.pressPet(); });
    return pet;
}

void PetChooser::showKind(bool animated)
{
    const PetKind shown = m_model.shown();
    const QDateTime now = m_services.clock.now();
    // The same kind again rebuilds nothing; only the lineup and texts below are refreshed.
    if (!m_pet || m_pet->inputs().kind != shown) {
        // An earlier cross-fade still running loses its fading pet at once, so no more than two
        // pets are ever on the stage.
        Children::remove(m_leaving.pet);
        if (m_pet && animated) {
            m_leaving.pet = m_pet;
            m_leaving.effect = m_entering.effect;
            // The leaving pet fades from its current opacity, not from 1: interrupted halfway in
            // at 0.5, it fades 0.5 → 0.
            m_leaving.opacity = m_entering.opacity;
            m_leaving.opacity.animate(0.0, AnimationCurve::easeInOut(fadeSeconds), now);
            // A pet on its way out can no longer be pressed or tabbed to.
            m_leaving.pet->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_leaving.pet->setFocusPolicy(Qt::NoFocus);
            m_pet = makePet(shown);
        } else {
            // Without a fade the old pet is swapped out in one step.
            Children::replace(m_pet, makePet(shown));
        }
        m_entering.pet = m_pet;
        m_entering.effect = new StageEffect(m_pet);
        m_pet->setGraphicsEffect(m_entering.effect);
        // An animated entry starts invisible and fades to 1 over fadeSeconds.
        m_entering.opacity.set(animated ? 0.0 : 1.0);
        if (animated)
            m_entering.opacity.animate(1.0, AnimationCurve::easeInOut(fadeSeconds), now);
        placePets();
        m_pet->show();
        // The new pet was created after the tabs and would otherwise cover them.
        m_tabs->raise();
    }
    for (LineupButton* button : m_lineup) {
        // The shown kind goes to full opacity, every other one to LineupButton::dimmed (0.45).
        const double target = button->kind() == shown ? 1.0 : LineupButton::dimmed;
        auto& opacity = m_lineupOpacity[size_t(button->kind())];
        if (animated)
            opacity.animate(target, AnimationCurve::easeInOut(fadeSeconds), now);
        else
            opacity.set(target);
    }
    applyTexts();
    // Wakes the ticker so frame draws the new opacities even when nothing else moves.
    m_ticker->kick();
}

void PetChooser::applyTexts()
{
    const PetKind shown = m_model.shown();
    const bool current = m_model.isCurrent();
    m_name->setText(name(shown));
    m_badge->setVisible(current);
    m_description->setText(description(shown));
    for (LineupButton* button : m_lineup) {
        const bool isShown = button->kind() == shown;
        const bool isCurrent = button->kind() == m_services.state.petKind();
        button->setCurrent(isCurrent);
        button->setShown(isShown);
        // The pressed kind keeps the focus while the stage changes above it, and the chosen kind
        // takes it from the confirm button: what the stage now says about the kind (whether it is
        // the user's pet, and its description) is the button's description, which a screen
        // reader says with the focus or as it changes.
        QStringList said;
        if (isCurrent)
            said << CurrentPetRow::text + u'.';
        if (isShown)
            said << description(shown);
        button->setAccessibleDescription(said.join(u' '));
    }
    // Chosen, the button gives way to a row that is no control: the keyboard goes to the chosen
    // pet in the lineup, not round to the page's last control.
    if (current)
        FocusHandOver::replace({m_confirm}, {m_currentRow}, lineupButton(shown));
    else
        FocusHandOver::replace({m_currentRow}, {m_confirm}, nullptr);
    // The confirm button's accessible name is built from the shown kind, so it changes with each
    // look.
    m_confirm->setAccessibleName(nameWithRo(shown) + QStringLiteral(" 바꾸기"));
}

bool PetChooser::isMoving(const QDateTime& now) const
{
    // The ticker keeps running while the bounce, either pet's fade or any lineup fade is still
    // moving.
    if (m_model.bounce().isMoving(now) || m_entering.opacity.isMoving(now) || m_leaving.opacity.isMoving(now))
        return true;
    for (const auto& opacity : m_lineupOpacity) {
        if (opacity.isMoving(now))
            return true;
    }
    return false;
}

void PetChooser::frame()
{
    const QDateTime now = m_services.clock.now();
    const QPointF squish = m_model.bounce().squishAt(now);
    // Both pets of a cross-fade squash about the bottom centre of the pet area, where they stand.
    const auto apply = [&](Fading& fading) {
        if (!fading.pet)
            return;
        const QPoint areaBottom
            = m_petArea->geometry().topLeft() + QPoint(m_petArea->width() / 2, petAreaHeight);
        // The squish origin is mapped from stage coordinates into the pet's own coordinates, where
        // its effect works.
        fading.effect->setSquish(squish, fading.pet->mapFrom(m_stage, areaBottom));
        fading.effect->setOpacity(fading.opacity.at(now));
    };
    apply(m_entering);
    apply(m_leaving);
    // Once the fade-out has finished, the leaving pet is deleted.
    if (m_leaving.pet && !m_leaving.opacity.isMoving(now)) {
        // The effect belongs to the pet and goes with it.
        m_leaving.effect = nullptr;
        Children::remove(m_leaving.pet);
    }
    for (LineupButton* button : m_lineup)
        button->setOpacity(m_lineupOpacity[size_t(button->kind())].at(now));
}

void PetChooser::placePets()
{
    // The pet's own square stands on the bottom of the pet area, centred; its widget is twice
    // as wide and tall so that particles can spill over.
    const QRect area(m_petArea->geometry().topLeft(), QSize(m_petArea->width(), petAreaHeight));
    // Both the live pet and any pet still fading out get the same place.
    for (SquishyPet* pet : {m_pet, m_leaving.pet.data()}) {
        if (!pet)
            continue;
        const QSize size = pet->size();
        const int petSquare = 16 * petScale;
        const int below = (size.height() - petSquare) / 2;
        // With petScale 6 the square is 96. For a 192-tall widget, below = (192 − 96) / 2 = 48, so
        // the square's bottom lands on the area's bottom edge with 48 points spare under it. The
        // +1s turn QRect's inclusive bottom() and centre into edges.
        pet->move(area.center().x() + 1 - size.width() / 2, area.bottom() + 1 - petSquare - below);
    }
    // The tabs sit in the stage's top trailing corner, 8 points in from both edges.
    m_tabs->move(m_stage->width() - m_tabs->width() - tabInset, tabInset);
    // Moving the pets changes the mapped squish origin, so the effects are applied again at once.
    frame();
}

void PetChooser::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Forces the layout to set child geometry now, so the pets are placed against current
    // positions.
    layout()->activate();
    placePets();
}

bool PetChooser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_stage && event->type() == QEvent::Paint) {
        QPainter painter(m_stage);
        paintStage(painter);
        // The event is consumed, so the stage's own paint handling does not run after this.
        return true;
    }
    if (watched == m_stage && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
        // Deferred so the stage's layout has finished moving the pet area before the pets are
        // placed on it.
        QTimer::singleShot(0, this, [this] { placePets(); });
    }
    return QWidget::eventFilter(watched, event);
}

void PetChooser::paintStage(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    StageCard::paint(painter, QRectF(m_stage->rect()), stageRadius, this);
    painter.setPen(Qt::NoPen);

    const QRect area = m_petArea->geometry();
    painter.setBrush(Palette::shadow().current(this));
    // A 70 × 5 ellipse centred on the pet area, filling the pet-area widget's last five rows.
    painter.drawEllipse(QRectF(area.center().x() + 0.5 - floorShadow.width() / 2,
        area.bottom() + 1 - floorShadow.height(), floorShadow.width(), floorShadow.height()));

    // The divider: 10 points under the description, as wide as the stage's content.
    const QRect text = m_description->geometry();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Palette::divider().current(this));
    // Its y repeats the layout's spacing: description bottom + 1, then 6, then 10, giving a
    // 1-point line inside the 6 + 10 + 1 + 6 gap.
    painter.drawRect(QRect(area.left(), text.bottom() + 1 + 6 + 10, area.width(), 1));
}

} // namespace kerplin
