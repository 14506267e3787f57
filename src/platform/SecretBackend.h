#pragma once

#include <QByteArray>
#include <QString>

namespace kerplin {

// The identity of one stored credential: every operation addresses the item by these two.
struct SecretQuery
{
    QString service;
    QString account;
};

enum class SecretStatus {
    success,
    // No item matches the query.
    itemNotFound,
    // The store could not be reached, is locked, or refused the operation.
    failure,
};

// A credential store with the four operations the token store is built on. Calls are
// synchronous and bounded in time; callers serialise them.
class SecretBackend
{
public:
    struct CopyResult
    {
        SecretStatus status = SecretStatus::failure;
        QByteArray data;
    };

    virtual ~SecretBackend() = default;

    // The data of the item matching `query`.
    virtual CopyResult copy(const SecretQuery& query) = 0;
    // Replaces only the data of the matching item; its label stays.
    virtual SecretStatus update(const SecretQuery& query, const QByteArray& data) = 0;
    // Stores a new item (an item with the same identity is replaced, never duplicated).
    virtual SecretStatus add(const SecretQuery& query, const QString& label, const QByteArray& data) = 0;
    // Deletes the matching item.
    virtual SecretStatus remove(const SecretQuery& query) = 0;
};

} // namespace kerplin
