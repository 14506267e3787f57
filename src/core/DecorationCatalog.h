#pragma once

#include "model/Decoration.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QTimeZone>
#include <QUrl>

#include <optional>

namespace kerplin {

// Every decoration the application knows: the file "seasonal.json" in the bundle's
// "Decorations" folder, read once at launch and handed, as a list in file order, to what shows
// or earns decorations. One bad record, a missing or mistyped "version" or "decorations", or no
// file at all leaves the catalog empty, silently.
class DecorationCatalog
{
public:
    // The first decoration of `catalog` with this id, as a copy; nothing for no id or no match.
    static std::optional<Decoration> find(const QList<Decoration>& catalog, const std::optional<QString>& id);
    // Whether the decoration shows as revealed on the instant's day in `zone`: one without a
    // season when it is in season itself, a seasonal one as soon as any decoration of its season
    // group in `catalog` is in season.
    static bool isRevealed(const QList<Decoration>& catalog, const Decoration& decoration,
        const QDateTime& on, const QTimeZone& zone);

    // The decorations of a catalog file's text, or none when anything in it does not read.
    static QList<Decoration> decode(const QByteArray& json);
    // The catalog of a "Decorations" folder, or none when there is no folder or file.
    static QList<Decoration> load(const std::optional<QUrl>& folder);
};

} // namespace kerplin
