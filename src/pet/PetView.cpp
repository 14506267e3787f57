#include "PetView.h"

#include "core/AppState.h"
#include "core/DecorationCatalog.h"
#include "pet/FallingStyle.h"
#include "pet/PetDisplaySize.h"
#include "pet/PetSpriteView.h"

#include <QMouseEvent>

namespace kerplin {

namespace {

constexpr int petCells = 16;
constexpr int bottomPaddingCells = 3;

} // namespace

PetView::PetView(AppState& state, PetDisplaySize& display, Callbacks callbacks, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_callbacks(std::move(callbacks))
    , m_kind(state.petKind())
    , m_size(display.size())
    , m_away(state.status() == ActivityStatus::away)
    , m_decorationID(state.wornDecorationID())
{
    setAttribute(Qt::WA_TranslucentBackground);
    rebuild();
    state.petKind.subscribe(this,
        [this](PetKind kind) {
            m_kind = kind;
            rebuild();
        },
        {.dropRepeats = true});
    display.size.subscribe(this,
        [this](PetSize size) {
            m_size = size;
            rebuild();
        },
        {.dropRepeats = true});
    state.status.subscribe(this,
        [this](ActivityStatus status) {
            m_away = status == ActivityStatus::away;
            refresh();
        },
        {.dropRepeats = true});
    state.wornDecorationID.subscribe(this, [this](const std::optional<QString>& id) {
        m_decorationID = id;
        refresh();
    });
}

QRect PetView::petRect() const
{
    const int scale = pixelScale(m_size);
    const int side = petCells * scale;
    return {(width() - side) / 2, height() - (petCells + bottomPaddingCells) * scale, side, side};
}

void PetView::rebuild()
{
    // A pet of another kind or size starts afresh.
    delete m_sprite;
    PetSpriteLook look;
    look.kind = m_kind;
    m_sprite = new PetSpriteView(look, pixelScale(m_size), this);
    m_sprite->setAttribute(Qt::WA_TransparentForMouseEvents);
    refresh();
    m_sprite->move(petRect().topLeft());
    m_sprite->show();
}

void PetView::refresh()
{
    const std::optional<Decoration> worn = DecorationCatalog::find(m_decorationID);
    m_sprite->setExpression(m_away ? PetExpression::sleepy : PetExpression::normal);
    // Still rows show where nothing falls over the pet.
    m_sprite->setStill(!worn || !FallingStyle::forEffect(worn->effect));
    m_sprite->setDecoration(worn);
}

void PetView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_sprite->move(petRect().topLeft());
}

void PetView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_pressing || !petRect().contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
    m_pressing = true;
    if (m_callbacks.onPressBegan)
        m_callbacks.onPressBegan();
}

void PetView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressing) {
        event->ignore();
        return;
    }
    if (m_callbacks.onDragChanged)
        m_callbacks.onDragChanged();
}

void PetView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressing) {
        event->ignore();
        return;
    }
    m_pressing = false;
    if (m_callbacks.onDragEnded)
        m_callbacks.onDragEnded();
}

} // namespace kerplin
