#pragma once

#include "base/StoredValue.h"
#include "model/RawValue.h"

#include <QString>

#include <optional>
#include <type_traits>

namespace kerplin {

// An enumeration stored as its case's text (see RawValue.h), read back only when spelled exactly
// so: another spelling or another type gives the stored value's default.
template <typename E>
requires std::is_enum_v<E>
struct StoredCodec<E>
{
    static std::optional<E> read(const DefaultsStore& store, const QString& key)
    {
        const std::optional<QString> text = store.stringValue(key);
        return text ? fromRawValue<E>(*text) : std::nullopt;
    }
    static void write(DefaultsStore& store, const QString& key, E value)
    {
        store.setString(key, rawValue(value));
    }
};

} // namespace kerplin
