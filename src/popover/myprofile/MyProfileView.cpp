#include "MyProfileView.h"

#include "base/Clock.h"
#include "base/UserCalendar.h"
#include "core/ActivitySync.h"
#include "core/AppState.h"
#include "core/CoreLogging.h"
#include "core/DecorationCatalog.h"
#include "core/ProfileSync.h"
#include "friends/FriendStore.h"
#include "friends/views/ProfilePetTile.h"
#include "popover/myprofile/DayBox.h"
#include "popover/myprofile/MyProfileDays.h"
#include "popover/myprofile/NicknameField.h"
#include "popover/myprofile/WeekSummary.h"
#include "ui/AccessibleElement.h"
#include "ui/BackHeader.h"
#include "ui/FocusHandOver.h"
#include "ui/Font.h"
#include "ui/LineText.h"
#include "ui/Palette.h"
#include "ui/PlainTextButton.h"
#include "ui/RoundedTextButton.h"
#include "ui/StatusBadge.h"
#include "ui/SymbolButton.h"
#include "ui/WrappedText.h"

#include <QClipboard>
#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace kerplin {

namespace {
QFont codeFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(MyProfileView::codePixels);
    font.setWeight(QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, MyProfileView::codeTracking);
    return font;
}

// A row of `widgets` between two stretches, so it stands centred on the page.
QHBoxLayout* centredRow(std::initializer_list<QWidget*> widgets, int spacing)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    row->addStretch(1);
    for (QWidget* widget : widgets)
        row->addWidget(widget, 0, Qt::AlignVCenter);
    row->addStretch(1);
    return row;
}
} // namespace

MyProfileView::MyProfileView(
    Services services, std::function<void()> onBack, std::function<void()> onChangePet, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_onBack(std::move(onBack))
    , m_onChangePet(std::move(onChangePet))
    , m_header(new BackHeader(MyProfileLook::title))
    , m_tile(new ProfilePetTile)
    , m_nameRow(new QWidget)
    , m_name(new LineText({}, Font::mulmaru(), Palette::title()))
    , m_namePrompt(new LineText(MyProfileLook::emptyName, Font::mulmaru(), Palette::caption()))
    , m_edit(new SymbolButton(SymbolButton::Symbol::pencil, buttonSide, Palette::subtext(), &Palette::stage(),
          SymbolButton::HitArea::circle))
    , m_editorRow(new QWidget)
    , m_field(new NicknameField)
    , m_save(new SymbolButton(SymbolButton::Symbol::checkmark, buttonSide, Palette::background(),
          &Palette::ink(), SymbolButton::HitArea::circle))
    , m_nameError(new WrappedText({}, Font::chosunSmall(), Palette::subtext()))
    , m_petLine(new LineText({}, Font::chosunSmall(), Palette::caption()))
    , m_changePet(new PlainTextButton(MyProfileLook::changePetText, Font::chosunSmall(), Palette::subtext()))
    , m_dayBox(new DayBox([this](int days) { move(days); }, services.clock, services.calendar))
    , m_week(new WeekSummary)
    , m_divider(new QWidget)
    , m_codeLabel(new LineText(MyProfileLook::codeLabel, Font::chosunSmall(), Palette::subtext()))
    , m_code(new QLabel)
    , m_regenerate(
          new SymbolButton(SymbolButton::Symbol::arrowClockwise, regenerateSide, Palette::subtext(), nullptr))
    , m_copy(new RoundedTextButton(RoundedTextButton::Style::bordered(), MyProfileLook::copyText))
    , m_confirmRow(new QWidget)
    , m_question(new LineText(MyProfileLook::confirmQuestion, Font::chosunSmall(), Palette::caption()))
    , m_cancel(new PlainTextButton(MyProfileLook::cancelText, Font::chosunSmall(), Palette::caption()))
    , m_confirm(new RoundedTextButton(RoundedTextButton::Style::bordered(), MyProfileLook::confirmText))
    , m_inviteError(new QLabel)
{
    connect(m_header, &BackHeader::backPressed, this, [this] {
        if (m_onBack)
            m_onBack();
    });
    m_day = today();

    m_edit->setToolTip(MyProfileLook::editLabel);
    m_edit->setAccessibleName(MyProfileLook::editLabel);
    m_save->setAccessibleName(MyProfileLook::saveLabel);
    m_save->setDisabledOpacity(MyProfileLook::savingOpacity);
    m_regenerate->setToolTip(MyProfileLook::regenerateLabel);
    m_regenerate->setAccessibleName(MyProfileLook::regenerateLabel);
    for (LineText* text : {m_name, m_namePrompt, m_petLine, m_codeLabel})
        text->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_question->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_code->setFont(codeFont());
    m_code->setTextFormat(Qt::PlainText);
    // In the page's ink; the user can select it to copy the code alone.
    m_code->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_inviteError->setFont(Font::chosunSmall());
    m_inviteError->setTextFormat(Qt::PlainText);
    m_inviteError->setWordWrap(true);
    m_divider->setFixedHeight(1);

    // The name row, and in its place while editing, the editor.
    m_nameRow->setLayout(centredRow({m_name, m_namePrompt, m_edit}, rowSpacing));
    m_editorRow->setLayout(centredRow({m_field, m_save}, rowSpacing));

    // The badge overhangs the card by 10 below; the gap under the tile counts from the card.
    // Rows that are hidden take no spacing.
    auto* rows = new QVBoxLayout;
    rows->setSpacing(profileSpacing);
    rows->addWidget(m_nameRow);
    rows->addWidget(m_editorRow);
    rows->addWidget(m_nameError);
    rows->addLayout(centredRow({m_petLine, m_changePet}, petLineSpacing));
    auto* profile = new QVBoxLayout;
    profile->setContentsMargins(0, profileTopPadding, 0, 0);
    profile->setSpacing(0);
    profile->addWidget(m_tile, 0, Qt::AlignHCenter);
    profile->addSpacing(cardPaddingBelow + profileSpacing - ProfilePetTile::overhang);
    profile->addLayout(rows);

    auto* week = new QHBoxLayout;
    week->setContentsMargins(weekPadding, 0, weekPadding, 0);
    week->addWidget(m_week);

    auto* codeRow = new QHBoxLayout;
    codeRow->setSpacing(inviteSpacing);
    codeRow->addWidget(m_codeLabel, 0, Qt::AlignVCenter);
    codeRow->addWidget(m_code, 0, Qt::AlignVCenter);
    codeRow->addStretch(1);
    codeRow->addWidget(m_regenerate, 0, Qt::AlignVCenter);
    codeRow->addWidget(m_copy, 0, Qt::AlignVCenter);

    // One group named by the question, said as the focus comes into it, and with each answer.
    AccessibleElement::setGroup(m_confirmRow);
    m_confirmRow->setAccessibleName(MyProfileLook::confirmQuestion);
    m_cancel->setAccessibleDescription(MyProfileLook::confirmQuestion);
    m_confirm->setAccessibleDescription(MyProfileLook::confirmQuestion);
    auto* confirmLayout = new QHBoxLayout(m_confirmRow);
    confirmLayout->setContentsMargins(0, 0, 0, 0);
    confirmLayout->setSpacing(inviteSpacing);
    confirmLayout->addWidget(m_question, 1, Qt::AlignVCenter);
    confirmLayout->addWidget(m_cancel, 0, Qt::AlignVCenter);
    confirmLayout->addWidget(m_confirm, 0, Qt::AlignVCenter);

    auto* invite = new QVBoxLayout;
    invite->setSpacing(inviteSpacing);
    invite->addLayout(codeRow);
    invite->addWidget(m_confirmRow);
    invite->addWidget(m_inviteError);

    // No margins of its own: the popover frames every page.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addWidget(m_header);
    layout->addLayout(profile);
    layout->addWidget(m_dayBox);
    layout->addLayout(week);
    layout->addWidget(m_divider);
    layout->addLayout(invite);

    connect(m_edit, &QAbstractButton::clicked, this, &MyProfileView::startEditing);
    connect(m_field, &QLineEdit::returnPressed, this, &MyProfileView::saveName);
    connect(m_save, &QAbstractButton::clicked, this, &MyProfileView::saveName);
    FocusHandOver::setReturnKey(m_changePet, QStringLiteral("customize"));
    connect(m_changePet, &QAbstractButton::clicked, this, [this] {
        if (m_onChangePet)
            m_onChangePet();
    });
    connect(m_copy, &QAbstractButton::clicked, this, &MyProfileView::copyCode);
    connect(m_regenerate, &QAbstractButton::clicked, this, &MyProfileView::toggleRegenerate);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        m_state.confirmingRegenerate = false;
        apply();
    });
    connect(m_confirm, &QAbstractButton::clicked, this, &MyProfileView::confirmRegenerate);

    // What apply() reads of the state; the current day's box and the week follow today's counts.
    AppState& state = m_services.state;
    subscribeEach(
        this, [this] { scheduleApply(); }, state.nickname, state.petKind, state.status, state.statusIcon,
        state.wornDecorationID, state.day.dayKey, state.day.todaySeconds, state.day.todaySlots,
        state.day.recordRevision);
    connect(&m_services.friends, &FriendStore::changed, this, &MyProfileView::scheduleApply);
    connect(&m_services.profile, &ProfileSync::changed, this, &MyProfileView::scheduleApply);
    applyColors();
    apply();
}

QDate MyProfileView::today() const
{
    return m_services.clock.now().toTimeZone(m_services.calendar.timeZone()).date();
}

QDate MyProfileView::oldestDay() const
{
    return MyProfileDays::oldestDay(today());
}

void MyProfileView::startEditing()
{
    m_field->setText(m_services.state.nickname());
    m_state.nameError.reset();
    m_state.editingName = true;
    apply();
    // Once the editor is laid out and shown.
    QTimer::singleShot(0, m_field, [field = m_field] { field->setFocus(Qt::OtherFocusReason); });
}

void MyProfileView::saveName()
{
    if (m_services.profile.isSavingNickname())
        return;
    // The sync trims the text and sends nothing when it is the current nickname.
    QCoro::Task<> running = save(m_field->text());
    Q_UNUSED(running);
    apply();
}

QCoro::Task<> MyProfileView::save(QString typed)
{
    QPointer<MyProfileView> self(this);
    const std::optional<QString> error = co_await m_services.profile.saveNickname(std::move(typed));
    if (!self)
        co_return;
    m_state.nameError = error;
    if (!error)
        m_state.editingName = false;
    // Saved, the editor gives the focus it had to the name's edit button, which takes its place.
    apply();
    // The field was off while saving; the user goes on correcting the name.
    if (error)
        m_field->setFocus(Qt::OtherFocusReason);
}

void MyProfileView::move(int days)
{
    const QDate now = today();
    m_day = MyProfileDays::move(m_day, days, now, MyProfileDays::oldestDay(now));
    apply();
    // Each move asks about the day it reached, also when several come in one turn.
    QTimer::singleShot(0, this, [this, day = m_day] { loadDayIfNeeded(day); });
}

void MyProfileView::loadDayIfNeeded(QDate day)
{
    ActivitySync& activity = m_services.activity;
    if (!MyProfileDays::dayToLoad(activity.isRecording(), activity.loadedDays(), day))
        return;
    // The loaded records reach the state, which tells the page to redraw.
    QCoro::Task<> running = activity.loadDaysIfNeeded(day.startOfDay(m_services.calendar.timeZone()));
    Q_UNUSED(running);
}

void MyProfileView::copyCode()
{
    const QString code = m_services.friends.inviteCode();
    if (code.isEmpty() || m_state.copied)
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear(QClipboard::Clipboard);
    clipboard->setText(code, QClipboard::Clipboard);
    // Confirmed only when the clipboard holds the code now.
    if (clipboard->text(QClipboard::Clipboard) != code) {
        qCWarning(lcProfile) << "Invite code not copied: the clipboard did not take it";
        return;
    }
    m_state.copied = true;
    apply();
    m_copiedReset = m_services.scheduler.after(copiedDuration, this, [this] {
        m_state.copied = false;
        apply();
    });
}

void MyProfileView::toggleRegenerate()
{
    m_state.confirmingRegenerate = !m_state.confirmingRegenerate;
    m_state.inviteError.reset();
    const bool keyboard = FocusHandOver::holds(m_regenerate);
    apply();
    // The question comes in with its safe answer focused, so a screen reader says it and a second
    // Space renews nothing.
    if (keyboard && m_state.confirmingRegenerate)
        FocusHandOver::give(m_cancel);
}

void MyProfileView::confirmRegenerate()
{
    if (m_services.profile.isRegenerating())
        return;
    QCoro::Task<> running = regenerate();
    Q_UNUSED(running);
    apply();
}

QCoro::Task<> MyProfileView::regenerate()
{
    QPointer<MyProfileView> self(this);
    const std::optional<QString> error = co_await m_services.profile.regenerateInviteCode();
    if (!self)
        co_return;
    m_state.inviteError = error;
    m_state.confirmingRegenerate = false;
    apply();
}

void MyProfileView::scheduleApply()
{
    if (m_applyScheduled)
        return;
    m_applyScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_applyScheduled = false;
        apply();
    });
}

void MyProfileView::apply()
{
    AppState& state = m_services.state;
    FriendStore& friends = m_services.friends;
    MyProfileLook::Inputs inputs;
    inputs.nickname = state.nickname();
    inputs.petKind = state.petKind();
    inputs.status = state.status();
    inputs.statusIcon = state.statusIcon();
    inputs.decoration = DecorationCatalog::find(m_services.decorations, state.wornDecorationID());
    inputs.weekSeconds = state.day.weekSeconds();
    inputs.hasFriends = !friends.friends().isEmpty();
    inputs.togetherDaysThisWeek = friends.togetherDaysThisWeek();
    inputs.inviteCode = friends.inviteCode();
    inputs.isSavingNickname = m_services.profile.isSavingNickname();
    inputs.isRegenerating = m_services.profile.isRegenerating();
    m_look = MyProfileLook::make(inputs, m_state);
    const MyProfileLook& look = m_look;

    m_tile->setPet(look.pet, 1.0);
    StatusBadge* badge = m_tile->badge();
    badge->setIcon(look.badge);
    if (badge->accessibleName() != look.badgeAccessibleName)
        badge->setAccessibleName(look.badgeAccessibleName);
    badge->setVisible(look.badge.has_value());

    m_name->setText(look.nameText);
    m_name->setVisible(!look.namePrompt);
    m_namePrompt->setVisible(look.namePrompt);
    m_field->setEnabled(look.fieldEnabled);
    m_save->setEnabled(look.saveEnabled);
    // The editor and the name row take each other's place, and the keyboard goes with them.
    if (look.editingName)
        FocusHandOver::replace({m_nameRow}, {m_editorRow}, m_field);
    else
        FocusHandOver::replace({m_editorRow}, {m_nameRow}, m_edit);
    m_nameError->setText(look.nameError.value_or(QString()));
    m_nameError->setVisible(look.nameError.has_value());
    m_petLine->setText(look.petLine);

    const QDate now = today();
    const QDate oldest = MyProfileDays::oldestDay(now);
    m_dayBox->set(m_day, state.day.record(m_day.startOfDay(m_services.calendar.timeZone())), m_day > oldest,
        m_day < now);

    m_week->set(look.weekTime, look.together);

    m_code->setText(look.codeText);
    m_regenerate->setEnabled(look.regenerateEnabled);
    m_copy->setTitle(look.copyButtonText);
    // The confirmation is no disabled control: it keeps its strength and the keyboard's focus.
    m_copy->setConfirming(look.copyConfirming);
    m_copy->setEnabled(look.copyEnabled || look.copyConfirming);
    m_confirm->setTitle(look.confirmButtonText);
    m_confirm->setEnabled(look.confirmEnabled);
    // Answered or done, the question gives the keyboard back to the button that asked for it.
    if (look.confirmingRegenerate)
        m_confirmRow->show();
    else
        FocusHandOver::replace({m_confirmRow}, {}, m_regenerate);
    m_inviteError->setText(look.inviteError.value_or(QString()));
    m_inviteError->setVisible(look.inviteError.has_value());
}

void MyProfileView::changeEvent(QEvent* event)
{
    // The popover hands a new ink down at every change of appearance.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
    QWidget::changeEvent(event);
}

void MyProfileView::applyColors()
{
    QPalette colors = m_inviteError->palette();
    colors.setColor(QPalette::WindowText, Palette::subtext().current(this));
    if (colors != m_inviteError->palette())
        m_inviteError->setPalette(colors);
}

void MyProfileView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(m_divider->geometry(), Palette::divider().current(this));
}

} // namespace kerplin
