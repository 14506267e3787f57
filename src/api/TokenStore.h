#pragma once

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

    // The store of the item `itemAccount`.
    explicit TokenStore(SecretBackend& backend, QString itemAccount = account);
    TokenStore(const TokenStore&) = delete;
    TokenStore& operator=(const TokenStore&) = delete;

    // The process-wide store over the desktop's Secret Service, for the account the user's
    // settings name.
    static TokenStore& shared();
    // The non-empty text stored under accountKey, else `account`.
    static QString accountFor(const DefaultsStore& defaults);

    // The stored tokens, or nothing. Reads the keyring only the first time; concurrent first
    // callers wait for that one read.
    std::optional<Tokens> load();
    // Makes `tokens` the cached tokens at once, whatever the keyring answers, then writes the
    // item (creating it with its label when missing). True when the keyring now holds them.
    bool save(const Tokens& tokens);
    // Forgets the tokens and deletes the item; a failed deletion is not reported.
    void clear();
    // Reads the item afresh, bypassing the cache, and caches what it found: another process
    // sharing the item may have stored newer tokens.
    std::optional<Tokens> reload();

private:
    std::optional<Tokens> readItem();
    SecretQuery query() const;

    SecretBackend& m_backend;
    const QString m_account;
    QMutex m_lock;
    // Nothing until the item was read (or written) once; then the tokens found, or none.
    std::optional<std::optional<Tokens>> m_cache;
};

} // namespace kerplin
