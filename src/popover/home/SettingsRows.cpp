/*
 * Builds the settings rows as one vertical stack. There are three switch rows, a sound row with a
 * volume slider between two speaker icons plus a switch, and a size row with a slider between two
 * size icons. Each control is bound both ways to its Published field of AppState: currentFirst
 * subscriptions push the current and later values into the control, and user actions write back
 * into the field. Further subscriptions disable and fade dependent controls: the keep-friends row
 * follows showPet and the volume controls follow soundOn.
 */
#include "SettingsRows.h"

#include "SettingsSlider.h"
#include "SettingsSliders.h"
#include "SizeIcon.h"
#include "SpeakerIcon.h"
#include "core/AppState.h"
#include "ui/Font.h"
#include "ui/LineText.h"
#include "ui/Palette.h"
#include "ui/PetSwitch.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kerplin {

namespace {
// The least gap between a row's stretching title and its controls, so a long title never touches
// them.
constexpr int minimumSpace = 4;

// Every row gets at least rowHeight, so rows with short controls keep the same pitch as switch
// rows.
QHBoxLayout* rowLayout(QWidget* row, int spacing)
{
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    row->setMinimumHeight(SettingsRows::rowHeight);
    return layout;
}

void bindSwitch(PetSwitch* toggle, Published<bool>& field, QObject* owner)
{
    // Delivered before the field holds it: show the value given.
    field.subscribe(owner, [toggle](bool on) { toggle->setChecked(on); }, {.currentFirst = true});
    // The switch shows what the field holds once the click has been handled, even when the
    // assignment was turned down or changed on the way.
    QObject::connect(toggle, &QAbstractButton::clicked, owner, [toggle, &field](bool on) {
        field = on;
        toggle->setChecked(field());
    });
}

// Only a faded widget gets an effect: Qt draws nested graphics effects badly, and the popover
// fades whole pages with one while they slide.
void fade(QWidget* widget, double opacity)
{
    if (opacity >= 1) {
        widget->setGraphicsEffect(nullptr);
        return;
    }
    // An existing opacity effect is reused, so repeated fades change one effect rather than
    // stacking new ones; any other effect type is replaced.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

double opacityOf(const QWidget* widget)
{
    const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(widget->graphicsEffect());
    // A widget with no opacity effect counts as fully opaque, which matches fade() removing the
    // effect at 1.
    return effect ? effect->opacity() : 1.0;
}
} // namespace

SettingsRows::SettingsRows(
    AppState& state, PlaySound playSound, const Clock& clock, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_playSound(std::move(playSound))
    , m_showPet(new PetSwitch(QStringLiteral("화면에 펫 띄우기"), clock, scheduler))
    , m_wander(new PetSwitch(QStringLiteral("돌아다니기"), clock, scheduler))
    , m_keepFriends(new PetSwitch(QStringLiteral("작업 중인 친구 곁에 두기"), clock, scheduler))
    , m_sound(new PetSwitch(QStringLiteral("만질 때 소리"), clock, scheduler))
    , m_volume(new SettingsSlider)
    , m_size(new SettingsSlider)
{
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(rowSpacing);
    // The row titles are read back from the switches' own texts, so each label and its switch
    // carry the same words.
    rows->addWidget(switchRow(m_showPet->text(), m_showPet));
    rows->addWidget(switchRow(m_wander->text(), m_wander));
    m_keepFriendsRow = switchRow(m_keepFriends->text(), m_keepFriends);
    m_keepFriendsRow->setToolTip(keepFriendsHelp);
    // The row shows it on hover; the switch, where the keyboard stops, tells it to a screen reader.
    m_keepFriends->setAccessibleDescription(keepFriendsHelp);
    rows->addWidget(m_keepFriendsRow);

    // Sound: the title, the volume between two speakers, and the switch.
    auto* soundRow = new QWidget;
    auto* sound = rowLayout(soundRow, groupSpacing);
    sound->addWidget(new LineText(m_sound->text(), Font::chosun(), Palette::ink()), 1);
    sound->addSpacing(minimumSpace);
    m_volumeControls = new QWidget;
    auto* volume = new QHBoxLayout(m_volumeControls);
    volume->setContentsMargins(0, 0, 0, 0);
    volume->setSpacing(controlSpacing);
    volume->addWidget(new SpeakerIcon(0));
    // The slider works in integer positions: volumePosition() maps the volume bounds onto its
    // range, and volume() maps a position back when it changes.
    m_volume->setRange(SettingsSliders::volumePosition(SettingsSliders::volumeMinimum),
        SettingsSliders::volumePosition(SettingsSliders::volumeMaximum));
    m_volume->setFixedSize(volumeWidth, SettingsSlider::sliderHeight);
    m_volume->setAccessibleName(QStringLiteral("소리 크기"));
    volume->addWidget(m_volume);
    volume->addWidget(new SpeakerIcon(3));
    sound->addWidget(m_volumeControls);
    sound->addWidget(m_sound);
    rows->addWidget(soundRow);

    // Size: the title and the slider between a small and a large face.
    auto* sizeRow = new QWidget;
    auto* size = rowLayout(sizeRow, groupSpacing);
    size->addWidget(new LineText(QStringLiteral("펫 크기"), Font::chosun(), Palette::ink()), 1);
    size->addSpacing(minimumSpace);
    m_sizeControls = new QWidget;
    auto* sizes = new QHBoxLayout(m_sizeControls);
    sizes->setContentsMargins(0, 0, 0, 0);
    sizes->setSpacing(controlSpacing);
    sizes->addWidget(new SizeIcon(11));
    m_size->setRange(SettingsSliders::sizeMinimum, SettingsSliders::sizeMaximum);
    // A page step of 1 makes a click on the groove move the size by exactly one position.
    m_size->setPageStep(1);
    m_size->setFixedSize(sizeWidth, SettingsSlider::sliderHeight);
    m_size->setAccessibleName(QStringLiteral("펫 크기"));
    sizes->addWidget(m_size);
    sizes->addWidget(new SizeIcon(18));
    size->addWidget(m_sizeControls);
    rows->addWidget(sizeRow);

    // Binding comes after the rows are built, so the initial values land on finished controls.
    bindSwitch(m_showPet, state.showPet, this);
    bindSwitch(m_wander, state.wander, this);
    bindSwitch(m_keepFriends, state.keepFriendsNearby, this);
    bindSwitch(m_sound, state.soundOn, this);
    // Because of currentFirst, a hidden pet starts with the keep-friends switch disabled and its
    // row at 0.45.
    state.showPet.subscribe(this,
        [this](bool shown) {
            m_keepFriends->setEnabled(shown);
            fade(m_keepFriendsRow, shown ? 1.0 : disabledRowOpacity);
        },
        {.currentFirst = true});
    state.soundOn.subscribe(this,
        [this](bool on) {
            m_volumeControls->setEnabled(on);
            fade(m_volumeControls, on ? 1.0 : mutedOpacity);
        },
        {.currentFirst = true});

    state.soundVolume.subscribe(this,
        [this](double value) {
            // Blocking signals keeps the valueChanged handler below from writing the rounded
            // slider position back as a new volume.
            const QSignalBlocker quiet(m_volume);
            m_volume->setValue(SettingsSliders::volumePosition(value));
            m_volume->setValueText(SettingsSliders::volumeText(value));
        },
        {.currentFirst = true});
    // Every drag step writes the volume at once, but only the release plays a sound.
    connect(m_volume, &QSlider::valueChanged, this,
        [this](int position) { m_state.soundVolume = SettingsSliders::volume(position); });
    connect(m_volume, &QSlider::sliderReleased, this, [this] {
        // The check allows the rows to be built without a sound callback.
        if (m_playSound)
            m_playSound(m_state.petKind());
    });

    state.petSize.subscribe(this,
        [this](PetSize value) {
            const QSignalBlocker quiet(m_size);
            // Shows the size's slider position and name without echoing it back through
            // valueChanged.
            m_size->setValue(int(SettingsSliders::sizeValue(value)));
            const QString name = SettingsSliders::sizeName(value);
            m_size->setValueText(name);
            m_sizeControls->setToolTip(name);
        },
        {.currentFirst = true});
    // Each position change, whether from a drag, a key or a page step, writes the size back
    // immediately.
    connect(m_size, &QSlider::valueChanged, this,
        [this](int value) { m_state.petSize = SettingsSliders::size(value); });
}

QWidget* SettingsRows::switchRow(const QString& title, PetSwitch* toggle)
{
    auto* row = new QWidget;
    // Switch rows use a tighter spacing of 6 than the grouped rows' groupSpacing of 10.
    auto* layout = rowLayout(row, 6);
    // The title takes the room the switch leaves.
    layout->addWidget(new LineText(title, Font::chosun(), Palette::ink()), 1);
    layout->addWidget(toggle);
    return row;
}

double SettingsRows::keepFriendsOpacity() const
{
    // Reports 1 while the row has no opacity effect, otherwise the effect's current opacity.
    return opacityOf(m_keepFriendsRow);
}

double SettingsRows::volumeControlsOpacity() const
{
    // Reports 1 while the controls have no opacity effect, otherwise the effect's current opacity.
    return opacityOf(m_volumeControls);
}

} // namespace kerplin
