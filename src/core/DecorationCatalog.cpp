/*
 * Turns the catalog file into Decoration values and answers lookups over the loaded list. decode
 * parses the text, requires a "version" number and reads each record of "decorations" in file
 * order through readDecoration. Any DecodingError thrown along the way is caught in decode and
 * yields an empty list, so one bad record discards the whole catalog. load finds "seasonal.json"
 * in the given folder and hands its bytes to decode. find and isRevealed only read a list already
 * loaded.
 */
#include "DecorationCatalog.h"

#include "api/DecodingError.h"
#include "api/JsonReader.h"

#include <QDir>
#include <QFile>

namespace kerplin {

namespace {

QMap<QString, QString> readPalette(const JsonReader& record)
{
    const JsonReader palette = record.record(QStringLiteral("palette"));
    QMap<QString, QString> colours;
    // Every palette value must be a string; any other type throws, and decode then returns an
    // empty catalog.
    for (auto it = palette.object().begin(); it != palette.object().end(); ++it) {
        if (!it->isString())
            throw DecodingError {QStringLiteral("palette entry \"%1\" is not a string").arg(it.key())};
        colours.insert(it.key(), it->toString());
    }
    return colours;
}

std::optional<QStringList> optionalStringList(const JsonReader& record, const QString& key)
{
    // Anything other than a present value leaves stillRows unset instead of failing, whereas
    // "rows" is read as required.
    if (record.presence(key) != JsonReader::Presence::value)
        return std::nullopt;
    return record.stringList(key);
}

Decoration readDecoration(const JsonReader& record)
{
    Decoration d;
    d.id = record.string(QStringLiteral("id"));
    d.name = record.string(QStringLiteral("name"));
    d.season = record.optionalString(QStringLiteral("season"));
    d.summary = record.string(QStringLiteral("summary"));
    d.start = record.string(QStringLiteral("start"));
    d.end = record.string(QStringLiteral("end"));
    d.palette = readPalette(record);
    d.rows = record.stringList(QStringLiteral("rows"));
    d.stillRows = optionalStringList(record, QStringLiteral("stillRows"));
    d.effect = record.optionalString(QStringLiteral("effect"));
    return d;
}

} // namespace

QList<Decoration> DecorationCatalog::decode(const QByteArray& json)
{
    try {
        const JsonReader file = JsonReader::parse(json);
        // Reading the integer only checks that it is there and is a number; a missing or mistyped
        // "version" throws, giving an empty catalog.
        file.integer(QStringLiteral("version")); // must be there; its value is not used
        QList<Decoration> decorations;
        for (const JsonReader& record : file.recordList(QStringLiteral("decorations")))
            decorations.append(readDecoration(record));
        return decorations;
    } catch (const DecodingError&) {
        return {};
    }
}

QList<Decoration> DecorationCatalog::load(const std::optional<QUrl>& folder)
{
    if (!folder)
        return {};
    QFile file(QDir(folder->toLocalFile()).filePath(QStringLiteral("seasonal.json")));
    // A missing or unreadable file gives the same empty catalog as a file that does not decode.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return decode(file.readAll());
}

std::optional<Decoration> DecorationCatalog::find(
    const QList<Decoration>& catalog, const std::optional<QString>& id)
{
    if (!id)
        return std::nullopt;
    for (const Decoration& decoration : catalog) {
        if (decoration.id == *id)
            return decoration;
    }
    return std::nullopt;
}

bool DecorationCatalog::isRevealed(const QList<Decoration>& catalog, const Decoration& decoration,
    const QDateTime& on, const QTimeZone& zone)
{
    if (!decoration.season)
        return decoration.isInSeason(on, zone);
    // A seasonal decoration outside its own dates still shows when another decoration of its
    // season group is in season: with A and B both in season "winter", A is revealed on a day when
    // only B's dates cover.
    return std::any_of(catalog.begin(), catalog.end(), [&](const Decoration& other) {
        return other.season && *other.season == *decoration.season && other.isInSeason(on, zone);
    });
}

} // namespace kerplin
