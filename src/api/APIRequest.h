#pragma once

#include "api/APIMethod.h"
#include "api/EmptyResponse.h"
#include "api/JsonReader.h"
#include "api/JsonWriter.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <type_traits>

namespace kerplin {

// What a call sends, whatever its answer: APIClient works on this part.
struct APIRequestBase
{
    using Method = APIMethod;
    struct QueryItem
    {
        QString name;
        // An item without a value is sent as its bare name.
        std::optional<QString> value;
    };

    Method method = Method::get;
    // Absolute path under the base URL, beginning with "/": "/api/v1/friends".
    QString path;
    // Sent in this order; empty for most requests.
    QList<QueryItem> query;
    // The JSON body, already encoded; none for body-less requests.
    std::optional<QByteArray> body;
    // True: sent with the bearer token, renewed and given up as needed. False: sent without
    // one, and every failure reaches the caller as it is.
    bool requiresAuth = true;

    // The address of this call under `baseURL`: the path appended to the base's own path (a
    // trailing "/" of the base is dropped first), then the query items in order.
    QUrl url(const QUrl& baseURL) const;
};

// One call of the service, typed by the record its 2xx body decodes to. `Response` provides
// `static Response decode(const JsonReader&)` (throwing DecodingError), or is EmptyResponse:
//
//     APIRequest<FriendAPI::List> list(APIMethod::get, "/api/v1/friends", {{"includeHidden", "true"}});
//     APIRequest<EmptyResponse> beat(APIMethod::put, "/api/v1/presence", heartbeat.toJson(), true);
//     FriendAPI::List friends = co_await api.send(list);
template <typename Response>
struct APIRequest : APIRequestBase
{
    // Reads a 2xx body; throws DecodingError.
    using Decode = Response (*)(const QByteArray& body);

    // A request without a body, authorised.
    APIRequest(Method method, QString path, QList<QueryItem> query = {})
    {
        this->method = method;
        this->path = std::move(path);
        this->query = std::move(query);
    }
    // A request carrying a JSON record.
    APIRequest(Method method, QString path, const JsonWriter& body, bool requiresAuth)
    {
        this->method = method;
        this->path = std::move(path);
        this->body = body.toJson();
        this->requiresAuth = requiresAuth;
    }

    // The JSON object in the body read with Response::decode; an EmptyResponse never reads it.
    static Response decodeRecord([[maybe_unused]] const QByteArray& body)
    {
        if constexpr (std::is_same_v<Response, EmptyResponse>)
            return {};
        else
            return Response::decode(JsonReader::parse(body));
    }

    Decode decode = &decodeRecord;
};

} // namespace kerplin
