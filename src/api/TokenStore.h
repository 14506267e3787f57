#pragma once

#include "api/APIConfig.h"
#include "api/Tokens.h"
#include "platform/SecretBackend.h"

#include <QMutex>
#include <QString>

#include <optional>

namespace kerplin {

class DefaultsStore;

// Keeps the signed-in user's tokens across runs in one keyring item, behind a cache so the
// keyring is read once per process in normal operation. Only the API client writes; everyone
// else asks load() whether tokens are stored. Safe to call from any thread.
class TokenStore
{
public:
    // The item's identity and its label, shown by keyring managers.
    static const QString service;
    static const QString account;
    static const QString label;
    // The settings key that names another account for the item, so a profile of its own (one
    // pointed at a local service, say) never reads or replaces the tokens of the person's own
    // profile, nor sends them to another service.
    static const QString accountKey;

    // The store of the item `itemAccount` for the service at `origin` (see APIConfig::originOf):
    // tokens that another service issued read as none, so they are never sent where they did
    // not come from.
    explicit TokenStore(
        SecretBackend& backend, QString itemAccount = account, QString origin = APIConfig::releaseOrigin());
    TokenStore(const TokenStore&) = delete;
    TokenStore& operator=(const TokenStore&) = delete;

    // The non-empty text stored under accountKey, else `account`.
    static QString accountFor(const DefaultsStore& defaults);

    // The stored tokens, or nothing. Reads the keyring only the first time; concurrent first
    // callers wait for that one read.
    std::optional<Tokens> load();
    // Makes `tokens` the cached tokens at once, whatever the keyring answers, then writes the
    // item (creating it with its label when missing), recording this store's origin in it. True
    // when the keyring now holds them; otherwise they are unsaved until retrySave() succeeds.
    bool save(const Tokens& tokens);
    // Whether the cached tokens are newer than the keyring's (a save failed: the keyring was
    // locked, say). Another start would find the older ones, whose refresh token the service
    // has already replaced.
    bool hasUnsavedTokens() const;
    // Writes the unsaved tokens again. True when nothing is left unsaved.
    bool retrySave();
    // Forgets the tokens and deletes the item; a failed deletion is not reported. An item
    // holding another service's tokens is not this store's to delete and stays.
    void clear();
    // Reads the item afresh, bypassing the cache, and caches what it found: another process
    // sharing the item may have stored newer tokens.
    std::optional<Tokens> reload();

private:
    struct ItemRead
    {
        std::optional<Tokens> tokens;
        // The item holds tokens, but another service's.
        bool foreign = false;
    };
    ItemRead readItem();
    bool write(const Tokens& tokens);
    SecretQuery query() const;

    SecretBackend& m_backend;
    const QString m_account;
    const QString m_origin;
    mutable QMutex m_lock;
    // Nothing until the item was read (or written) once; then the tokens found, or none.
    std::optional<std::optional<Tokens>> m_cache;
    // The item read last held another service's tokens, and nothing was saved since.
    bool m_itemIsForeign = false;
    bool m_unsaved = false;
};

} // namespace kerplin
