#pragma once

#include "platform/SecretBackend.h"

#include <QHash>

#include <array>
#include <optional>

namespace kerplin::test {

// An in-memory credential store that behaves like the Secret Service one, counts the calls of
// each operation and can be told to answer an operation with a fixed status instead.
class FakeSecretBackend final : public SecretBackend
{
public:
    enum Operation { copyOp, updateOp, addOp, removeOp };
    struct Item
    {
        QString label;
        QByteArray data;
    };

    CopyResult copy(const SecretQuery& query) override
    {
        if (auto forced = take(copyOp))
            return {*forced, {}};
        const auto it = m_items.constFind(keyOf(query));
        if (it == m_items.cend())
            return {SecretStatus::itemNotFound, {}};
        return {SecretStatus::success, it->data};
    }
    SecretStatus update(const SecretQuery& query, const QByteArray& data) override
    {
        if (auto forced = take(updateOp))
            return *forced;
        const auto it = m_items.find(keyOf(query));
        if (it == m_items.end())
            return SecretStatus::itemNotFound;
        it->data = data;
        return SecretStatus::success;
    }
    SecretStatus add(const SecretQuery& query, const QString& label, const QByteArray& data) override
    {
        if (auto forced = take(addOp))
            return *forced;
        m_items.insert(keyOf(query), {label, data});
        return SecretStatus::success;
    }
    SecretStatus remove(const SecretQuery& query) override
    {
        if (auto forced = take(removeOp))
            return *forced;
        return m_items.remove(keyOf(query)) ? SecretStatus::success : SecretStatus::itemNotFound;
    }

    // From now on `op` answers `status` without touching the items; none restores the default.
    void force(Operation op, std::optional<SecretStatus> status) { m_forced[op] = status; }
    int calls(Operation op) const { return m_calls[op]; }
    int totalCalls() const { return m_calls[0] + m_calls[1] + m_calls[2] + m_calls[3]; }
    std::optional<Item> item(const SecretQuery& query) const
    {
        const auto it = m_items.constFind(keyOf(query));
        return it == m_items.cend() ? std::nullopt : std::optional<Item>(*it);
    }
    // Puts an item in place without counting a call, as another process would have.
    void setItem(const SecretQuery& query, const QString& label, const QByteArray& data)
    {
        m_items.insert(keyOf(query), {label, data});
    }

private:
    static QString keyOf(const SecretQuery& query) { return query.service + QChar(0) + query.account; }
    std::optional<SecretStatus> take(Operation op)
    {
        ++m_calls[op];
        return m_forced[op];
    }

    QHash<QString, Item> m_items;
    std::array<std::optional<SecretStatus>, 4> m_forced {};
    std::array<int, 4> m_calls {};
};

} // namespace kerplin::test
