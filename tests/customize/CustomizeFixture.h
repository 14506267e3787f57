#pragma once

#include "VirtualCalendar.h"
#include "VirtualClock.h"
#include "VirtualScheduler.h"
#include "base/DefaultsStore.h"
#include "core/AppState.h"
#include "model/Decoration.h"
#include "model/PetKind.h"

#include <QList>
#include <QTemporaryDir>

#include <functional>

namespace kerplin::test {

// A decoration of the test catalogs: a small red hat in `start`…`end` of `season`.
inline Decoration testDecoration(const QString& id, std::optional<QString> season, const QString& start,
    const QString& end, std::optional<QString> effect = std::nullopt)
{
    Decoration d;
    d.id = id;
    d.name = id + QStringLiteral(" 모자");
    d.season = std::move(season);
    d.summary = id + QStringLiteral(" 요약");
    d.start = start;
    d.end = end;
    d.palette = {{QStringLiteral("a"), QStringLiteral("#C0392B")}};
    d.rows = {QString(), QStringLiteral("....aaaaaaaa"), QStringLiteral("...aaaaaaaaaa")};
    d.effect = std::move(effect);
    return d;
}

// The state of a customize page over its own settings file, in virtual time (the clock starts
// on 5 January 2026, 09:00 UTC), with a sound that only records.
struct CustomizeFixture
{
    QTemporaryDir dir;
    DefaultsStore defaults {dir.filePath(QStringLiteral("Kerplin.json"))};
    VirtualClock clock;
    VirtualCalendar calendar;
    AppState state {defaults, clock, calendar};
    VirtualScheduler scheduler {&clock};
    QList<PetKind> sounds;

    std::function<void(PetKind)> sound()
    {
        return [this](PetKind kind) { sounds.append(kind); };
    }
};

} // namespace kerplin::test
