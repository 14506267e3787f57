/*
 * Turns the service's friend and today's-mate records into Friend values and formats them for
 * display. Names are bounded in length, pet kinds are matched in any case, and decorations come
 * from the catalog. Presence time comes from secondsSince, which treats a future instant as now.
 * numericID reads decimal ids with overflow checks, and negative ids are built downward so the
 * smallest 64-bit value is accepted.
 */
#include "Friend.h"

#include "core/AppState.h"
#include "core/DecorationCatalog.h"
#include "model/DecimalText.h"
#include "model/RawValue.h"

#include <algorithm>

namespace kerplin {

const QString Friend::unnamed = QStringLiteral("이름 없는 친구");

namespace {

// Whole seconds from `from` to `now`, none negative (a clock ahead of ours reads as now).
qint64 secondsSince(const QDateTime& from, const QDateTime& now)
{
    // An invalid instant on either side counts as no time passed.
    if (!from.isValid() || !now.isValid())
        return 0;
    // The milliseconds are cut to whole seconds (1999 ms is 1 s); a `from` after `now` gives a
    // negative difference, which is clamped to 0.
    return std::max<qint64>(0, from.msecsTo(now) / 1000);
}

} // namespace

Friend Friend::fromServer(
    const FriendAPI::Summary& summary, const QDateTime& now, const QList<Decoration>& catalog)
{
    Friend f;
    f.presence = summary.presence.status == u"WORKING"
        ? Presence::working(summary.presence.workingSince.value_or(now))
        : Presence::away(summary.lastSeenAt.value_or(now));
    f.id = QString::number(summary.id);
    f.name = nameFromServer(summary.nickname);
    f.petKind = petKindFromServer(summary.petKind);
    f.decoration = DecorationCatalog::find(catalog, summary.decoration);
    f.statusIcon = statusIconFromServer(summary.presence.icon);
    return f;
}

Friend Friend::fromMate(
    const MeAPI::TodayMate::Mate& mate, const QDateTime& now, const QList<Decoration>& catalog)
{
    Friend f;
    f.id = QString::number(mate.id);
    f.name = nameFromServer(mate.nickname);
    f.petKind = petKindFromServer(mate.petKind);
    f.decoration = DecorationCatalog::find(catalog, mate.decoration);
    f.presence = Presence::away(now);
    return f;
}

QString Friend::nameFromServer(const std::optional<QString>& nickname)
{
    if (!nickname)
        return unnamed;
    // left() counts UTF-16 code units, not characters. With 63 letters followed by an emoji, unit
    // 64 is the emoji's high surrogate; the next step drops it and leaves 63.
    QString name = nickname->left(nameLengthLimit);
    // Never keep half of a character that needs two code units.
    if (name.size() < nickname->size() && !name.isEmpty() && name.back().isHighSurrogate())
        name.chop(1);
    return name;
}

PetKind Friend::petKindFromServer(QStringView text, PetKind fallback)
{
    // The text is lowercased before the raw-value lookup; anything that then matches no kind gives
    // `fallback`.
    return fromRawValue<PetKind>(text.toString().toLower()).value_or(fallback);
}

std::optional<StatusIcon> Friend::statusIconFromServer(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    return fromRawValue<StatusIcon>(*text);
}

QString Friend::squishActionName() const
{
    return name + QStringLiteral("에게 꾹 보내기");
}

QString Friend::statusText(const QDateTime& now) const
{
    // With 3720 seconds since `presence.at`, a working friend passes 3720 to AppState::format,
    // while an away friend gets 62 minutes.
    const qint64 seconds = secondsSince(presence.at, now);
    if (presence.isWorking())
        return QStringLiteral("작업 중 · ") + AppState::format(seconds);
    const qint64 minutes = seconds / 60;
    QString ago;
    // Each band rounds down: under 1 minute is just now, under 60 minutes is in minutes, under
    // 1440 it is whole hours (62 gives 1시간 전), and beyond that whole days (1500 gives 1일 전).
    if (minutes <= 0)
        ago = QStringLiteral("방금 전");
    else if (minutes < 60)
        ago = QStringLiteral("%1분 전").arg(minutes);
    else if (minutes < 1440)
        ago = QStringLiteral("%1시간 전").arg(minutes / 60);
    else
        ago = QStringLiteral("%1일 전").arg(minutes / 1440);
    return QStringLiteral("쉬는 중 · ") + ago;
}

std::optional<qint64> Friend::numericID(QStringView id)
{
    // Anything not starting with '-' is left to decimalValue.
    if (!id.startsWith(u'-'))
        return decimalValue(id);
    const QStringView digits = id.mid(1);
    // A bare "-" or a "-+" prefix is rejected.
    if (digits.isEmpty() || digits.startsWith(u'+'))
        return std::nullopt;
    // Read as the negative number directly, so the smallest 64-bit value parses too.
    qint64 value = 0;
    for (const QChar c : digits) {
        // Only ASCII digits count; any other character rejects the whole id.
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return std::nullopt;
        // Each step computes value*10 - digit, so "-9223372036854775808" lands exactly on the
        // minimum, which a positive total could not hold before negation. Any further digit
        // overflows and gives none.
        if (__builtin_mul_overflow(value, qint64(10), &value)
            || __builtin_sub_overflow(value, qint64(c.unicode() - u'0'), &value))
            return std::nullopt;
    }
    return value;
}

} // namespace kerplin
