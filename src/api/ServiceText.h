#pragma once

#include <QString>

#include <optional>

namespace kerplin::ServiceText {

// The most characters (as a reader sees them) of a text from the service that is kept: far
// above any name, code or id the service hands out, small enough to store and show.
inline constexpr qsizetype longest = 64;

// `text` cut to its first `limit` characters, never inside one; unchanged when shorter.
// A text from the service is stored and shown as it comes, so its size is ours to bound.
QString capped(const QString& text, qsizetype limit = longest);
std::optional<QString> capped(const std::optional<QString>& text, qsizetype limit = longest);

} // namespace kerplin::ServiceText
