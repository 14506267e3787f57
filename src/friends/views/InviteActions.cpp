#include "InviteActions.h"

#include "base/WhileAlive.h"
#include "friends/FriendStore.h"
#include "friends/InviteLinks.h"
#include "ui/FocusHandOver.h"
#include "ui/Font.h"
#include "ui/Palette.h"
#include "ui/RoundedField.h"
#include "ui/WrappedText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace kerplin {

namespace {

// Puts `text` on the clipboard as plain text, replacing whatever it held in every format; where
// the desktop has a selection, a middle click pastes it as well.
void copyToClipboard(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(text, QClipboard::Clipboard);
    if (clipboard->supportsSelection())
        clipboard->setText(text, QClipboard::Selection);
}

} // namespace

InviteActions::InviteActions(FriendStore& store, bool takesInviteLink, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_takesInviteLink(takesInviteLink)
    , m_scheduler(scheduler)
    , m_copy(new RoundedTextButton(buttonStyle({}), {}, this))
    , m_enterCode(new RoundedTextButton(buttonStyle({}), {}, this))
    , m_fieldBlock(new QWidget(this))
    , m_field(new RoundedField(m_fieldBlock))
    , m_confirm(new RoundedTextButton(RoundedTextButton::Style::field(), {}, m_fieldBlock))
    , m_message(new WrappedText({}, Font::chosunSmall(), Palette::caption(), m_fieldBlock))
{
    connect(m_copy, &QAbstractButton::clicked, this, &InviteActions::copyLink);
    connect(m_enterCode, &QAbstractButton::clicked, this, &InviteActions::toggleEnteringCode);

    m_field->setPlaceholderText(InviteActionsLook::placeholder);
    m_field->setFont(Font::chosun());
    m_field->setFixedHeight(m_confirm->style().height);
    m_field->setAccessibleName(InviteActionsLook::placeholder);
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_state.code = text;
        apply();
    });
    // Return submits even when the confirm button is off for a blank field; submit decides.
    connect(m_field, &QLineEdit::returnPressed, this, &InviteActions::submit);
    connect(m_confirm, &QAbstractButton::clicked, this, &InviteActions::submit);

    auto* fieldRow = new QHBoxLayout;
    fieldRow->setSpacing(buttonSpacing);
    fieldRow->addWidget(m_field, 1);
    fieldRow->addWidget(m_confirm);
    auto* fieldLayout = new QVBoxLayout(m_fieldBlock);
    fieldLayout->setContentsMargins(0, 0, 0, 0);
    fieldLayout->setSpacing(fieldSpacing);
    fieldLayout->addLayout(fieldRow);
    fieldLayout->addWidget(m_message);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(buttonSpacing);
    buttons->addWidget(m_copy, 1);
    buttons->addWidget(m_enterCode, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addLayout(buttons);
    layout->addWidget(m_fieldBlock);

    // Delivered before the store holds it: the copy button says the new code once it does.
    m_store.inviteCode.subscribe(
        this, [this](const QString&) { QTimer::singleShot(0, this, [this] { apply(); }); });
    // Delivered before the store holds the new code: look once it does.
    m_store.pendingInviteCode.subscribe(this, [this](const std::optional<QString>& code) {
        if (code)
            QTimer::singleShot(0, this, [this] { consumePendingInviteCode(); });
    });
    // A join whose new friend the store did not list yet ends when it does.
    m_store.friends.subscribe(this, [this](const QList<Friend>& listed) {
        if (!m_awaitingFriend)
            return;
        if (const std::optional<QString> added = newFriendIn(listed))
            QTimer::singleShot(0, this, [this, added] {
                if (m_awaitingFriend)
                    finishJoin(added);
            });
    });
    apply();
}

RoundedTextButton::Style InviteActions::buttonStyle(const InviteActionsLook::Button& button)
{
    return RoundedTextButton::Style::wide(button.textColor, button.fill, button.border,
        button.checkmark ? RoundedTextButton::Mark::checkmark : RoundedTextButton::Mark::none);
}

void InviteActions::copyLink()
{
    if (m_state.copied)
        return;
    // Confirmed only when there was a link to copy.
    if (m_store.inviteCode().isEmpty())
        return;
    copyToClipboard(m_store.inviteLink());
    m_state.copied = true;
    apply();
    m_copiedReset = m_scheduler.after(copiedDuration, this, [this] {
        m_state.copied = false;
        apply();
    });
}

void InviteActions::toggleEnteringCode()
{
    m_state.enteringCode = !m_state.enteringCode;
    m_state.joinError.reset();
    apply();
    if (m_state.enteringCode)
        m_field->setFocus();
}

void InviteActions::submit()
{
    if (m_state.joining)
        return;
    // A blank field, or a link without a code, has nothing to join with.
    if (InviteLinks::codeFromInput(m_state.code).isEmpty())
        return;
    m_state.joining = true;
    m_state.joinError.reset();
    m_listedBefore.clear();
    for (const Friend& listed : m_store.friends())
        m_listedBefore.insert(listed.id);
    apply();
    // The store extracts and upper-cases the code itself.
    QCoro::Task<> running = join(m_state.code);
    Q_UNUSED(running);
}

QCoro::Task<> InviteActions::join(QString text)
{
    const quint64 generation = m_generation;
    const std::optional<QString> message = co_await whileAlive(this, m_store.join(text));
    if (generation != m_generation)
        co_return;
    if (message) {
        m_state.joining = false;
        m_state.joinError = *message;
        apply();
        co_return;
    }
    m_joinedText = text;
    // The store lists the new friend before the join ends, unless that load failed: then the
    // controls wait a while, still joining, for a later one.
    if (const std::optional<QString> added = newFriendIn(m_store.friends())) {
        finishJoin(added);
        co_return;
    }
    m_awaitingFriend = true;
    m_newFriendWait = m_scheduler.after(newFriendWait, this, [this] { finishJoin(std::nullopt); });
}

std::optional<QString> InviteActions::newFriendIn(const QList<Friend>& listed) const
{
    for (const Friend& f : listed) {
        if (!m_listedBefore.contains(f.id))
            return f.id;
    }
    return std::nullopt;
}

void InviteActions::finishJoin(const std::optional<QString>& friendID)
{
    m_awaitingFriend = false;
    m_newFriendWait.cancel();
    m_state.joining = false;
    // A code typed or brought by a link meanwhile stays, ready for the next join.
    if (m_state.code != m_joinedText) {
        apply();
        return;
    }
    // The page goes back first, while the keyboard is still in the field or on "확인": the focus
    // goes from there straight to the new friend's row on the page that comes back, through no
    // control on the way (closed first, the field would give it to "초대 코드 입력").
    const QPointer<InviteActions> self(this);
    const bool held = FocusHandOver::holds(this);
    {
        std::optional<FocusHandOver::Landing> landing;
        if (friendID)
            landing.emplace(this, QStringLiteral("friend:") + *friendID);
        Q_EMIT joined();
    }
    // The page that came back took the focus: the controls stay as they are, unheard, until
    // they are shown anew and start afresh (an emptied field would still be heard).
    if (!self || (held && !FocusHandOver::holds(this)))
        return;
    m_state.code.clear();
    m_state.enteringCode = false;
    apply();
}

void InviteActions::consumePendingInviteCode()
{
    if (!m_takesInviteLink || !isShownInWindow())
        return;
    const std::optional<QString> code = m_store.pendingInviteCode();
    if (!code)
        return;
    m_store.pendingInviteCode = std::nullopt;
    m_state.code = *code;
    m_state.enteringCode = true;
    apply();
    submit();
}

void InviteActions::restart()
{
    ++m_generation;
    m_copiedReset.cancel();
    m_awaitingFriend = false;
    m_newFriendWait.cancel();
    m_state = State();
    apply();
    consumePendingInviteCode();
}

bool InviteActions::isShownInWindow() const
{
    for (const QWidget* w = this; w && !w->isWindow(); w = w->parentWidget()) {
        if (w->isHidden())
            return false;
    }
    return true;
}

void InviteActions::apply()
{
    m_look = InviteActionsLook::make(m_state, m_store.inviteCode());
    const InviteActionsLook& look = m_look;
    m_copy->setStyle(buttonStyle(look.copyButton));
    m_copy->setTitle(look.copyButton.text);
    m_copy->setEnabled(look.copyEnabled);
    m_copy->setAccessibleDescription(look.copyDescription);
    m_enterCode->setStyle(buttonStyle(look.enterCodeButton));
    m_enterCode->setTitle(look.enterCodeButton.text);
    if (m_field->text() != m_state.code)
        m_field->setText(m_state.code);
    m_confirm->setText(look.confirmTitle);
    m_confirm->setEnabled(look.confirmEnabled);
    m_message->setText(look.message.value_or(QString()));
    m_message->setVisible(look.message.has_value());
    // The message goes with the field and its button while it shows, so a screen reader says it
    // as it comes and whenever one of them takes the focus.
    for (QWidget* control : std::initializer_list<QWidget*> {m_field, m_confirm})
        control->setAccessibleDescription(look.message.value_or(QString()));
    // Closed after a join, the field gives the keyboard back to the button that opened it.
    if (look.fieldShown)
        m_fieldBlock->show();
    else
        FocusHandOver::replace({m_fieldBlock}, {}, m_enterCode);
    updateGeometry();
}

} // namespace kerplin
