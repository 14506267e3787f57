#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kerplin::testservice {

// A misbehaviour injected into one route: a delay before the answer, a failure answer in place
// of the real one, a connection dropped without any answer, or a request held open and never
// answered (a service that hangs), logged as dropped once the client gives up on it. On the WebSocket path
// any fault refuses the handshake; there a delay drops the connection, which QHttpServer closes as soon as a
// refused handshake has been handled.
struct Fault
{
    int status = 0; // 0: the route answers as usual (after the delay)
    QString code = QStringLiteral("INJECTED");
    QString message = QStringLiteral("잠시 뒤에 다시 시도해 주세요");
    std::optional<int> retryAfterSeconds;
    std::optional<QByteArray> rawBody; // sent as is in place of an error body
    int delayMs = 0;
    bool drop = false;
    bool hold = false;
    int times = 0; // how many requests it hits; 0 until it is cleared

    static Fault error(int status, const QString& code, const QString& message = QString());
    static Fault rawAnswer(int status, const QByteArray& body);
    static Fault delay(int ms);
    static Fault dropConnection();
    static Fault hang();
    Fault& only(int count)
    {
        times = count;
        return *this;
    }
};

} // namespace kerplin::testservice
