/*
 * Builds APIError values through one factory for each kind, and each factory sets only the fields
 * its kind uses. The kind then decides whether a retry is offered, which text the user sees, and
 * the log line. The static logSummary rethrows a captured exception, so an APIError gets its own
 * line and any other failure gets its message.
 */
#include "APIError.h"

namespace kerplin {

APIError APIError::server(int status, ErrorResponse body)
{
    APIError error(Kind::server);
    error.m_status = status;
    error.m_errorResponse = std::move(body);
    return error;
}

APIError APIError::unexpectedStatus(int status)
{
    APIError error(Kind::unexpectedStatus);
    error.m_status = status;
    return error;
}

APIError APIError::network(QNetworkReply::NetworkError networkError)
{
    APIError error(Kind::network);
    error.m_networkError = networkError;
    return error;
}

APIError APIError::decoding(DecodingError decodingError)
{
    APIError error(Kind::decoding);
    error.m_decodingError = std::move(decodingError);
    return error;
}

APIError APIError::signedOut()
{
    return APIError(Kind::signedOut);
}

QString APIError::code() const
{
    return m_errorResponse ? m_errorResponse->code : QString();
}

bool APIError::isRetryable() const
{
    switch (m_kind) {
    case Kind::server:
        // Example: a service error with 429 or 503 may be retried, and one with 404 is not.
        return m_status == 429 || m_status >= 500;
    case Kind::unexpectedStatus:
        return m_status >= 500;
    case Kind::network:
        return true;
    case Kind::decoding:
    case Kind::signedOut:
        return false;
    }
    // Reached only for a value outside the enumerators.
    return false;
}

QString APIError::errorDescription() const
{
    switch (m_kind) {
    case Kind::server:
        // The constructor is private and server() always sets the body, so every server error has
        // one to read.
        return m_errorResponse->message;
    case Kind::network:
        // Network and signedOut have fixed texts of their own. An unexpected status and a decoding
        // error share the generic text below.
        return QStringLiteral("인터넷 연결을 확인해 주세요");
    case Kind::signedOut:
        return QStringLiteral("다시 로그인해 주세요");
    case Kind::unexpectedStatus:
    case Kind::decoding:
        break;
    }
    return QStringLiteral("잠시 뒤에 다시 시도해 주세요");
}

} // namespace kerplin

namespace kerplin {

QString APIError::logSummary() const
{
    switch (m_kind) {
    case Kind::server:
        // Only the status and the service's code are logged, never the body's message.
        return QStringLiteral("service error %1 %2").arg(m_status).arg(code());
    case Kind::unexpectedStatus:
        return QStringLiteral("unexpected status %1").arg(m_status);
    case Kind::network:
        return QStringLiteral("transport error %1").arg(static_cast<int>(m_networkError));
    case Kind::decoding:
        return QStringLiteral("answer that does not read");
    case Kind::signedOut:
        return QStringLiteral("signed out");
    }
    return {};
}

QString APIError::logSummary(const std::exception_ptr& failure)
{
    try {
        // Rethrowing is the only way to look inside an exception_ptr. The first matching catch
        // below gives the line.
        std::rethrow_exception(failure);
    } catch (const APIError& error) {
        return error.logSummary();
    } catch (const std::exception& error) {
        // what() is narrow text, read in the local 8-bit encoding.
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

} // namespace kerplin
