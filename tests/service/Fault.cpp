/*
 * Each named constructor sets one misbehaviour on an otherwise default `Fault`, leaving `times` at
 * 0 so the fault stays until cleared unless `only` counts it.
 */
#include "Fault.h"

namespace kerplin::testservice {

Fault Fault::error(int status, const QString& code, const QString& message)
{
    Fault fault;
    fault.status = status;
    fault.code = code;
    // An empty message keeps the default text.
    if (!message.isEmpty())
        fault.message = message;
    return fault;
}

Fault Fault::rawAnswer(int status, const QByteArray& body)
{
    Fault fault;
    fault.status = status;
    fault.rawBody = body;
    return fault;
}

Fault Fault::delay(int ms)
{
    Fault fault;
    fault.delayMs = ms;
    return fault;
}

Fault Fault::dropConnection()
{
    Fault fault;
    fault.drop = true;
    return fault;
}

Fault Fault::hang()
{
    Fault fault;
    fault.hold = true;
    return fault;
}

} // namespace kerplin::testservice
