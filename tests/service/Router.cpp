/*
 * Maps a method and path to a registered handler. Routes are kept in the order they were added,
 * and match walks them in that order. A route fits when its pattern has the same number of
 * segments as the path, each literal segment is equal, and each "{name}" segment captures the path
 * segment under that name. The first route that fits on both path and method wins. The pathKnown
 * flag records that the path matched some route even when no method did.
 */
#include "Router.h"

namespace kerplin::testservice {

namespace {
QStringList splitPath(const QString& path)
{
    // SkipEmptyParts makes "/a//b/" and "a/b" both give ["a", "b"], so doubled or trailing slashes
    // do not change which route matches.
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}
} // namespace

void Router::add(const QString& method, const QString& pattern, Access access, Handler handler)
{
    m_routes.push_back(Route {method, pattern, access, std::move(handler), splitPath(pattern)});
}

bool Router::matches(const Route& route, const QStringList& parts, QHash<QString, QString>& params)
{
    if (route.parts.size() != parts.size())
        return false;
    QHash<QString, QString> found;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& want = route.parts.at(i);
        if (want.startsWith(QLatin1Char('{')) && want.endsWith(QLatin1Char('}')))
            found.insert(want.mid(1, want.size() - 2), parts.at(i));
        else if (want != parts.at(i))
            return false;
    }
    // The caller's params are written only on success, so a route that fails halfway leaves no
    // partial captures behind.
    params = found;
    return true;
}

Router::Match Router::match(const QString& method, const QString& path) const
{
    const QStringList parts = splitPath(path);
    Match result;
    for (const Route& route : m_routes) {
        QHash<QString, QString> params;
        if (!matches(route, parts, params))
            continue;
        // This is set before the method is checked, so a path registered only for POST still
        // reports pathKnown for a GET.
        result.pathKnown = true;
        if (route.method == method) {
            result.route = &route;
            result.params = params;
            return result;
        }
    }
    return result;
}

} // namespace kerplin::testservice
