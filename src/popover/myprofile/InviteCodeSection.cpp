#include "InviteCodeSection.h"

#include "core/CoreLogging.h"
#include "core/ProfileSync.h"
#include "friends/FriendStore.h"
#include "friends/views/InviteCodeFont.h"
#include "ui/AccessibleElement.h"
#include "ui/FocusHandOver.h"
#include "ui/Font.h"
#include "ui/LineText.h"
#include "ui/Palette.h"
#include "ui/PlainTextButton.h"
#include "ui/RoundedTextButton.h"
#include "ui/SymbolButton.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QVBoxLayout>

namespace kerplin {

InviteCodeSection::InviteCodeSection(
    FriendStore& friends, ProfileSync& profile, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_friends(friends)
    , m_profile(profile)
    , m_scheduler(scheduler)
    , m_label(new LineText(InviteCodeLook::codeLabel, Font::chosunSmall(), Palette::subtext(), this))
    , m_code(new QLabel(this))
    , m_regenerate(new SymbolButton(SymbolButton::Symbol::arrowClockwise, regenerateSide, Palette::subtext(),
          nullptr, SymbolButton::HitArea::square, this))
    , m_copy(new RoundedTextButton(RoundedTextButton::Style::bordered(), InviteCodeLook::copyText, this))
    , m_confirmRow(new QWidget(this))
    , m_question(new LineText(
          InviteCodeLook::confirmQuestion, Font::chosunSmall(), Palette::caption(), m_confirmRow))
    , m_cancel(new PlainTextButton(
          InviteCodeLook::cancelText, Font::chosunSmall(), Palette::caption(), m_confirmRow))
    , m_confirm(new RoundedTextButton(
          RoundedTextButton::Style::bordered(), InviteCodeLook::confirmText, m_confirmRow))
    , m_error(new QLabel(this))
{
    m_regenerate->setToolTip(InviteCodeLook::regenerateLabel);
    m_regenerate->setAccessibleName(InviteCodeLook::regenerateLabel);
    m_label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_question->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_code->setFont(InviteCodeFont::make(codePixels, codeTracking));
    m_code->setTextFormat(Qt::PlainText);
    // In the page's ink; the user can select it to copy the code alone.
    m_code->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_error->setFont(Font::chosunSmall());
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);

    auto* codeRow = new QHBoxLayout;
    codeRow->setSpacing(spacing);
    codeRow->addWidget(m_label, 0, Qt::AlignVCenter);
    codeRow->addWidget(m_code, 0, Qt::AlignVCenter);
    codeRow->addStretch(1);
    codeRow->addWidget(m_regenerate, 0, Qt::AlignVCenter);
    codeRow->addWidget(m_copy, 0, Qt::AlignVCenter);

    // One group named by the question, said once as the focus comes into it.
    AccessibleElement::setGroup(m_confirmRow);
    m_confirmRow->setAccessibleName(InviteCodeLook::confirmQuestion);
    auto* confirmLayout = new QHBoxLayout(m_confirmRow);
    confirmLayout->setContentsMargins(0, 0, 0, 0);
    confirmLayout->setSpacing(spacing);
    confirmLayout->addWidget(m_question, 1, Qt::AlignVCenter);
    confirmLayout->addWidget(m_cancel, 0, Qt::AlignVCenter);
    confirmLayout->addWidget(m_confirm, 0, Qt::AlignVCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addLayout(codeRow);
    layout->addWidget(m_confirmRow);
    layout->addWidget(m_error);

    connect(m_copy, &QAbstractButton::clicked, this, &InviteCodeSection::copyCode);
    connect(m_regenerate, &QAbstractButton::clicked, this, &InviteCodeSection::toggleRegenerate);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        m_section.confirmingRegenerate = false;
        apply();
    });
    connect(m_confirm, &QAbstractButton::clicked, this, &InviteCodeSection::confirmRegenerate);
    connect(&m_profile, &ProfileSync::inviteCodeAnswered, this, &InviteCodeSection::answered);
    connect(&m_profile, &ProfileSync::changed, this, [this] { m_redraw.schedule(); });
    m_friends.inviteCode.subscribe(this, [this](const QString&) { m_redraw.schedule(); });
    applyColors();
    apply();
}

void InviteCodeSection::copyCode()
{
    const QString code = m_friends.inviteCode();
    if (code.isEmpty() || m_section.copied)
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear(QClipboard::Clipboard);
    clipboard->setText(code, QClipboard::Clipboard);
    // Confirmed only when the clipboard holds the code now.
    if (clipboard->text(QClipboard::Clipboard) != code) {
        qCWarning(lcProfile) << "Invite code not copied: the clipboard did not take it";
        return;
    }
    m_section.copied = true;
    apply();
    m_copiedReset = m_scheduler.after(copiedDuration, this, [this] {
        m_section.copied = false;
        apply();
    });
}

void InviteCodeSection::toggleRegenerate()
{
    m_section.confirmingRegenerate = !m_section.confirmingRegenerate;
    m_section.error.reset();
    const bool keyboard = FocusHandOver::holds(m_regenerate);
    apply();
    // The question comes in with its safe answer focused, so a screen reader says it and a second
    // Space renews nothing.
    if (keyboard && m_section.confirmingRegenerate)
        FocusHandOver::give(m_cancel);
}

void InviteCodeSection::confirmRegenerate()
{
    if (m_profile.isRegenerating())
        return;
    m_asked = true;
    m_profile.regenerateInviteCode();
    apply();
}

void InviteCodeSection::answered(const std::optional<QString>& message)
{
    if (!std::exchange(m_asked, false))
        return;
    m_section.error = message;
    m_section.renewed = !message;
    m_section.confirmingRegenerate = false;
    apply();
}

void InviteCodeSection::apply()
{
    m_look = InviteCodeLook::make(m_friends.inviteCode(), m_profile.isRegenerating(), m_section);
    const InviteCodeLook& look = m_look;
    m_code->setText(look.codeText);
    // The code is read out with the button that copies it; the one that made it says it as the
    // focus comes back to it, or says why it failed.
    m_copy->setAccessibleDescription(look.codeDescription);
    m_regenerate->setAccessibleDescription(look.regenerateDescription);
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
    m_error->setText(look.error.value_or(QString()));
    m_error->setVisible(look.error.has_value());
}

void InviteCodeSection::changeEvent(QEvent* event)
{
    // The popover hands a new ink down at every change of appearance.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
    QWidget::changeEvent(event);
}

void InviteCodeSection::applyColors()
{
    QPalette colors = m_error->palette();
    colors.setColor(QPalette::WindowText, Palette::subtext().current(this));
    if (colors != m_error->palette())
        m_error->setPalette(colors);
}

} // namespace kerplin
