#include "TokenStore.h"

#include "base/DefaultsStore.h"
#include "platform/SecretServiceBackend.h"

#include <QMutexLocker>

namespace kerplin {

const QString TokenStore::service = QStringLiteral("kerplin.auth");
const QString TokenStore::account = QStringLiteral("tokens");
const QString TokenStore::label = QStringLiteral("포르미 로그인");
const QString TokenStore::accountKey = QStringLiteral("KerplinKeyringAccount");

TokenStore::TokenStore(SecretBackend& backend, QString itemAccount)
    : m_backend(backend)
    , m_account(std::move(itemAccount))
{ }

TokenStore& TokenStore::shared()
{
    static SecretServiceBackend backend;
    static TokenStore store(backend, accountFor(DefaultsStore::shared()));
    return store;
}

QString TokenStore::accountFor(const DefaultsStore& defaults)
{
    const std::optional<QString> named = defaults.stringValue(accountKey);
    return named && !named->isEmpty() ? *named : account;
}

SecretQuery TokenStore::query() const
{
    return {service, m_account};
}

std::optional<Tokens> TokenStore::load()
{
    QMutexLocker locker(&m_lock);
    if (!m_cache)
        m_cache = readItem();
    return *m_cache;
}

bool TokenStore::save(const Tokens& tokens)
{
    const QByteArray data = tokens.itemJson();
    {
        QMutexLocker locker(&m_lock);
        m_cache = tokens;
    }
    switch (m_backend.update(query(), data)) {
    case SecretStatus::success:
        return true;
    case SecretStatus::itemNotFound:
        return m_backend.add(query(), label, data) == SecretStatus::success;
    case SecretStatus::failure:
        break;
    }
    return false;
}

void TokenStore::clear()
{
    {
        QMutexLocker locker(&m_lock);
        m_cache = std::optional<Tokens>();
    }
    m_backend.remove(query());
}

std::optional<Tokens> TokenStore::reload()
{
    std::optional<Tokens> tokens = readItem();
    QMutexLocker locker(&m_lock);
    m_cache = tokens;
    return tokens;
}

std::optional<Tokens> TokenStore::readItem()
{
    const SecretBackend::CopyResult result = m_backend.copy(query());
    if (result.status != SecretStatus::success)
        return std::nullopt;
    return Tokens::fromItemJson(result.data);
}

} // namespace kerplin
