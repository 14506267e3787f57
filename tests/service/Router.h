#pragma once

#include "ApiReply.h"
#include "ApiRequest.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

namespace kerplin::testservice {

// Who may call a route.
enum class Access {
    Public, // no token needed
    User, // a valid access token; the handler receives its user
    Control, // the hand-driving routes under /_control/: not logged, never faulted
};

// Method and path patterns to handlers. A pattern part "{name}" matches any one path segment
// and hands it to the handler as a parameter.
class Router
{
public:
    using Handler = std::function<ApiReply(const ApiRequest&)>;

    struct Route
    {
        QString method;
        QString pattern;
        Access access = Access::Public;
        Handler handler;
        QStringList parts;

        // "METHOD /pattern", the name under which faults and counts are kept.
        QString key() const { return method + QLatin1Char(' ') + pattern; }
    };

    struct Match
    {
        const Route* route = nullptr;
        QHash<QString, QString> params;
        bool pathKnown = false; // some route has this path, maybe with another method
    };

    void add(const QString& method, const QString& pattern, Access access, Handler handler);
    // A route whose handler is a plain function of some context (the service's state, ...).
    template <typename Context>
    void add(const char* method, const char* pattern, Access access, Context& context,
        ApiReply (*handler)(Context&, const ApiRequest&))
    {
        Context* bound = &context;
        add(QLatin1String(method), QLatin1String(pattern), access,
            [bound, handler](const ApiRequest& request) { return handler(*bound, request); });
    }
    Match match(const QString& method, const QString& path) const;

private:
    static bool matches(const Route& route, const QStringList& parts, QHash<QString, QString>& params);

    std::deque<Route> m_routes; // a deque keeps matched routes in place when more are added
};

} // namespace kerplin::testservice
