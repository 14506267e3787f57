/*
 * Keeps the sign-in tokens in one keyring item reached through SecretBackend, under a fixed
 * service name and a per-profile account, with an in-memory cache guarded by a mutex. load reads
 * the item at most once; save sets the cache first and then writes, marking the tokens unsaved
 * when the keyring refuses them so retrySave can write them later; clear forgets them and removes
 * the item. An item recorded for another service origin is foreign: it reads as no tokens and is
 * never removed. Keyring calls run outside the lock.
 */
#include "TokenStore.h"

#include "api/APILogging.h"
#include "base/DefaultsStore.h"

#include <QLoggingCategory>
#include <QMutexLocker>

namespace kerplin {

const QString TokenStore::service = QStringLiteral("kerplin.auth");
const QString TokenStore::account = QStringLiteral("tokens");
const QString TokenStore::label = QStringLiteral("포르미 로그인");
// The defaults key that names the keyring account, read by accountFor.
const QString TokenStore::accountKey = QStringLiteral("KerplinKeyringAccount");

TokenStore::TokenStore(SecretBackend& backend, QString itemAccount, QString origin)
    : m_backend(backend)
    , m_account(std::move(itemAccount))
    , m_origin(std::move(origin))
{ }

QString TokenStore::accountFor(const DefaultsStore& defaults)
{
    const std::optional<QString> named = defaults.stringValue(accountKey);
    // A missing or empty value falls back to the shared account "tokens".
    return named && !named->isEmpty() ? *named : account;
}

SecretQuery TokenStore::query() const
{
    return {service, m_account};
}

std::optional<Tokens> TokenStore::load()
{
    QMutexLocker locker(&m_lock);
    // The cache is nested: an empty outer optional means not read yet, an empty inner one means
    // read and holding no tokens, so a missing item is read only once.
    if (!m_cache) {
        const ItemRead read = readItem();
        m_cache = read.tokens;
        m_itemIsForeign = read.foreign;
    }
    return *m_cache;
}

bool TokenStore::save(const Tokens& tokens)
{
    {
        QMutexLocker locker(&m_lock);
        m_cache = tokens;
        // Tokens saved here are this profile's own, so a later clear removes the item.
        m_itemIsForeign = false;
    }
    // Written without the lock, so another save or clear may run meanwhile.
    const bool written = write(tokens);
    QMutexLocker locker(&m_lock);
    // A later save or clear may have settled the matter meanwhile; only the latest counts.
    if (m_cache == std::optional<std::optional<Tokens>>(tokens)) {
        // The warning is logged only when the tokens turn unsaved, not at each later refusal.
        if (!written && !m_unsaved) {
            qCWarning(lcTokens) << "the keyring did not take the tokens (locked?); they are kept in memory "
                                   "and stored once it takes them";
        }
        m_unsaved = !written;
    }
    return written;
}

bool TokenStore::write(const Tokens& tokens)
{
    const QByteArray data = tokens.itemJson(m_origin);
    // The item is updated first; only when it does not exist yet is it added, with its label.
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

bool TokenStore::hasUnsavedTokens() const
{
    QMutexLocker locker(&m_lock);
    return m_unsaved;
}

bool TokenStore::retrySave()
{
    std::optional<Tokens> pending;
    {
        QMutexLocker locker(&m_lock);
        // Nothing unsaved, or no tokens to save, counts as done.
        if (!m_unsaved || !m_cache || !*m_cache)
            return true;
        pending = **m_cache;
    }
    const bool written = write(*pending);
    QMutexLocker locker(&m_lock);
    // Only a write of the tokens still cached clears the flag; a newer save has already set it for
    // its own tokens.
    if (written && m_cache == std::optional<std::optional<Tokens>>(pending)) {
        m_unsaved = false;
        qCInfo(lcTokens) << "the keyring took the tokens kept in memory";
    }
    return !m_unsaved;
}

void TokenStore::clear()
{
    bool foreign = false;
    {
        QMutexLocker locker(&m_lock);
        // Read and empty, so load does not go back to the keyring after signing out.
        m_cache = std::optional<Tokens>();
        m_unsaved = false;
        foreign = m_itemIsForeign;
    }
    // A foreign item belongs to another profile and is left in place.
    if (!foreign)
        m_backend.remove(query());
}

std::optional<Tokens> TokenStore::reload()
{
    // Reads past the cache, picking up what another process may have written; the unsaved flag is
    // dropped because the cache now matches the item.
    const ItemRead read = readItem();
    QMutexLocker locker(&m_lock);
    m_cache = read.tokens;
    m_itemIsForeign = read.foreign;
    m_unsaved = false;
    return read.tokens;
}

TokenStore::ItemRead TokenStore::readItem()
{
    const SecretBackend::CopyResult result = m_backend.copy(query());
    // Any failed read counts as no tokens and not foreign.
    if (result.status != SecretStatus::success)
        return {};
    QString origin;
    std::optional<Tokens> tokens = Tokens::fromItemJson(result.data, &origin);
    // Items of versions that did not record the origin come from the service the application
    // talked to by default.
    if (tokens && origin.isEmpty())
        origin = APIConfig::releaseOrigin();
    // Tokens of origin A read by a profile of origin B are foreign, and so is every item when the
    // profile has no origin; an item that holds no readable tokens never is.
    const bool foreign = tokens && (m_origin.isEmpty() || origin != m_origin);
    if (foreign) {
        qCWarning(lcTokens).noquote()
            << "the keyring item" << m_account << "holds tokens of" << origin << "and this profile talks to"
            << (m_origin.isEmpty() ? "no service" : m_origin)
            << "- signed out here; give each profile its own item with" << accountKey;
        return {std::nullopt, true};
    }
    return {tokens, false};
}

} // namespace kerplin
