#pragma once

#include "base/DefaultsStore.h"
#include "base/Published.h"

#include <QObject>
#include <QScopedValueRollback>
#include <QSet>
#include <QString>
#include <QStringList>

#include <concepts>
#include <optional>
#include <utility>

namespace kerplin {

// How a value is kept under one key of the settings store, in the JSON type a person reading
// the file expects (a bool stays a bool, a list stays an array). `read` answers nothing for a
// missing key and for a value it does not read, so the stored value falls back to its default;
// `write` stores a value, or removes the key. Enumerations stored as their case's text have
// theirs in model/StoredRawValue.h.
template <typename T>
struct StoredCodec;

template <typename C, typename T>
concept StoredCodecOf
    = requires(const DefaultsStore& in, DefaultsStore& out, const QString& key, const T& value)
{
    {
        C::read(in, key)
        } -> std::same_as<std::optional<T>>;
    C::write(out, key, value);
};

template <>
struct StoredCodec<bool>
{
    static std::optional<bool> read(const DefaultsStore& store, const QString& key)
    {
        return store.boolValue(key);
    }
    static void write(DefaultsStore& store, const QString& key, bool value) { store.setBool(key, value); }
};

template <>
struct StoredCodec<double>
{
    static std::optional<double> read(const DefaultsStore& store, const QString& key)
    {
        return store.doubleValue(key);
    }
    static void write(DefaultsStore& store, const QString& key, double value) { store.setDouble(key, value); }
};

template <>
struct StoredCodec<QString>
{
    static std::optional<QString> read(const DefaultsStore& store, const QString& key)
    {
        return store.stringValue(key);
    }
    static void write(DefaultsStore& store, const QString& key, const QString& value)
    {
        store.setString(key, value);
    }
};

// A set of texts, kept as an array sorted in ascending order so the file does not depend on the
// set's order.
template <>
struct StoredCodec<QSet<QString>>
{
    static std::optional<QSet<QString>> read(const DefaultsStore& store, const QString& key)
    {
        const std::optional<QStringList> list = store.stringListValue(key);
        if (!list)
            return std::nullopt;
        return QSet<QString>(list->begin(), list->end());
    }
    static void write(DefaultsStore& store, const QString& key, const QSet<QString>& value)
    {
        QStringList sorted(value.begin(), value.end());
        sorted.sort();
        store.setStringList(key, sorted);
    }
};

// None removes the key; a stored value the inner codec does not read is none as well.
template <typename T>
struct StoredCodec<std::optional<T>>
{
    static std::optional<std::optional<T>> read(const DefaultsStore& store, const QString& key)
    {
        if (std::optional<T> value = StoredCodec<T>::read(store, key))
            return std::optional<std::optional<T>>(std::move(value));
        return std::nullopt;
    }
    static void write(DefaultsStore& store, const QString& key, const std::optional<T>& value)
    {
        if (value)
            StoredCodec<T>::write(store, key, *value);
        else
            store.remove(key);
    }
};

// A published value kept in the settings store under one key, declared once with its key, its
// default and its codec.
//
// It starts as the stored value (the default when the key is missing or holds something the
// codec does not read); reading writes nothing. Every assignment is written to the store before
// the value's subscribers hear of it (the writer subscribes first), so there is no save step.
// An edit of the key made outside while the application runs (DefaultsStore::changedOnDisk)
// reaches the value as an assignment that is not written back, the file already holding it;
// what the value's subscribers assign in turn is written as usual. Delivery otherwise follows
// Published's rules. Main thread only.
template <typename T, typename Codec = StoredCodec<T>>
requires StoredCodecOf<Codec, T> && std::equality_comparable<T>
class StoredValue : public Published<T>
{
public:
    StoredValue(DefaultsStore& store, QString key, T defaultValue)
        : Published<T>(Codec::read(store, key).value_or(defaultValue))
        , m_store(store)
        , m_key(std::move(key))
        , m_default(std::move(defaultValue))
    {
        this->subscribe(&m_context, [this](const T& value) {
            if (!m_takingStoredValue)
                Codec::write(m_store, m_key, value);
        });
        QObject::connect(&store, &DefaultsStore::changedOnDisk, &m_context, [this](const QStringList& keys) {
            if (keys.contains(m_key))
                takeStoredValue();
        });
    }

    using Published<T>::operator=;

    const QString& key() const { return m_key; }
    const T& defaultValue() const { return m_default; }

    // Assigns what the store holds now unless the value already is that, without writing it
    // back: how an edit made outside is taken in.
    void takeStoredValue()
    {
        T stored = Codec::read(m_store, m_key).value_or(m_default);
        if (stored == this->value())
            return;
        const QScopedValueRollback<bool> taking(m_takingStoredValue, true);
        this->set(std::move(stored));
    }

private:
    DefaultsStore& m_store;
    const QString m_key;
    const T m_default;
    bool m_takingStoredValue = false;
    // Owns the writer's subscription and the store connection; destroyed first.
    QObject m_context;
};

} // namespace kerplin
