#pragma once

#include "api/DecodingError.h"
#include "api/ErrorResponse.h"

#include <QNetworkReply>
#include <QString>

#include <exception>
#include <optional>

namespace kerplin {

// The one error of every server call, thrown by APIClient.
class APIError
{
public:
    // In this order.
    enum class Kind {
        // A status outside 200-299 with a valid error body.
        server,
        // A status outside 200-299 without one; status 0 when the answer was not HTTP.
        unexpectedStatus,
        // The exchange failed in transport (refused, timed out, cancelled, ...), or no URL could
        // be formed.
        network,
        // A 2xx body that does not read as the response record.
        decoding,
        // No tokens are held for an authorised request, or they have just been given up.
        signedOut,
    };

    static APIError server(int status, ErrorResponse body);
    static APIError unexpectedStatus(int status);
    static APIError network(QNetworkReply::NetworkError error);
    static APIError decoding(DecodingError error);
    static APIError signedOut();

    Kind kind() const { return m_kind; }
    // The HTTP status of `server` and `unexpectedStatus`; 0 for the other kinds.
    int status() const { return m_status; }
    // The service's error body of `server`.
    const std::optional<ErrorResponse>& errorResponse() const { return m_errorResponse; }
    // The service's code of `server`, else empty.
    QString code() const;
    // The transport error of `network`; NoError for the other kinds.
    QNetworkReply::NetworkError networkError() const { return m_networkError; }
    // The decoder's error of `decoding`.
    const std::optional<DecodingError>& decodingError() const { return m_decodingError; }

    // Whether trying again later may succeed: a service error with status 429 or 500 and above,
    // an unexpected status of 500 and above, and every transport failure.
    bool isRetryable() const;
    // The text shown to the user.
    QString errorDescription() const;
    // One line for the log: the kind with its status and the service's code, never a body.
    QString logSummary() const;
    // The same for whatever a call threw, for the sync code that drops its failures.
    static QString logSummary(const std::exception_ptr& failure);

    // 401 "TOKEN_EXPIRED" etc. on an authorised request are told apart with these.
    bool isServer(int status) const { return m_kind == Kind::server && m_status == status; }

private:
    explicit APIError(Kind kind)
        : m_kind(kind)
    { }

    Kind m_kind;
    int m_status = 0;
    std::optional<ErrorResponse> m_errorResponse;
    QNetworkReply::NetworkError m_networkError = QNetworkReply::NoError;
    std::optional<DecodingError> m_decodingError;
};

} // namespace kerplin
