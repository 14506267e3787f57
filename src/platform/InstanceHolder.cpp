/*
 * Turns a holder's pid, host and socket path into three newline-ended lines, and reads them back.
 */
#include "InstanceHolder.h"

#include <QFile>
#include <QList>

namespace kerplin {

QByteArray InstanceHolder::text() const
{
    return pid + '\n' + host.toUtf8() + '\n' + QFile::encodeName(socketPath) + '\n';
}

std::optional<InstanceHolder> InstanceHolder::read(const QByteArray& text)
{
    const QList<QByteArray> lines = text.split('\n');
    // A fully written text splits into four parts, the last one empty, so a text cut short before
    // its last newline gives three and reads as nothing.
    if (lines.size() < 4 || lines.at(0).isEmpty())
        return std::nullopt;
    return InstanceHolder {lines.at(0), QString::fromUtf8(lines.at(1)), QFile::decodeName(lines.at(2))};
}

} // namespace kerplin
