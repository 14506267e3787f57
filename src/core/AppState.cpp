#include "AppState.h"

#include "api/ServiceText.h"
#include "base/DefaultsStore.h"

namespace kerplin {

namespace {

// Left behind by older versions.
const QString obsoleteSeasonSeconds = QStringLiteral("decorationSeasonSeconds");

} // namespace

std::optional<QString> NicknameCodec::read(const DefaultsStore& store, const QString& key)
{
    return ServiceText::capped(store.stringValue(key).value_or(QString()));
}

void NicknameCodec::write(DefaultsStore& store, const QString& key, const QString& value)
{
    store.setString(key, value);
}

AppState::AppState(DefaultsStore& defaults, Clock& clock, UserCalendar& calendar, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_clock(clock)
    , m_calendar(calendar)
    , m_dayTurnsFirst(
          connect(&defaults, &DefaultsStore::changedOnDisk, this, [this] { day.rollOverIfNeeded(); }))
{
    status.subscribe(this, [this](ActivityStatus value) {
        // Nobody is doing anything while away, so the icon saying what goes too.
        if (value == ActivityStatus::away)
            statusIcon = std::nullopt;
    });
    // A nickname stored whole by an older version, which every save would rewrite.
    if (const auto stored = m_defaults.stringValue(nickname.key()); stored && *stored != nickname())
        m_defaults.setString(nickname.key(), nickname());
    if (m_defaults.contains(obsoleteSeasonSeconds))
        m_defaults.remove(obsoleteSeasonSeconds);
}

QString AppState::format(qint64 seconds)
{
    const qint64 minutes = (seconds % 3600) / 60;
    if (seconds < 3600)
        return QStringLiteral("%1분").arg(minutes);
    return QStringLiteral("%1시간 %2분").arg(seconds / 3600).arg(minutes);
}

} // namespace kerplin
