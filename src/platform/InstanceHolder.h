#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kerplin {

// What the running instance writes into its lock files about itself, one line each: its process,
// its host, and the socket where later starts reach it.
struct InstanceHolder
{
    QByteArray pid;
    QString host;
    QString socketPath;

    QByteArray text() const;
    // Nothing until the text is complete with its last line's end: a holder may be writing it
    // right now.
    static std::optional<InstanceHolder> read(const QByteArray& text);
};

} // namespace kerplin
