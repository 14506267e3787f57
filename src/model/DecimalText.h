#pragma once

#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace kerplin {

// A whole number written in decimal: ASCII digits with an optional leading "+". Nothing for
// empty text, any other character (a space or a minus too), or a number beyond 64 bits.
std::optional<qint64> decimalValue(QStringView text);

} // namespace kerplin
