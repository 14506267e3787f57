#pragma once

#include "api/Tokens.h"
#include "platform/SecretBackend.h"

#include <QMutex>
#include <QString>

#include <optional>

namespace kerplin {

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

    explicit TokenStore(SecretBackend& backend);
    TokenStore(const TokenStore&) = delete;
    TokenStore& operator=(const TokenStore&) = delete;

    // The process-wide store over the desktop's Secret Service.
    static TokenStore& shared();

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
    static SecretQuery query();

    SecretBackend& m_backend;
    QMutex m_lock;
    // Nothing until the item was read (or written) once; then the tokens found, or none.
    std::optional<std::optional<Tokens>> m_cache;
};

} // namespace kerplin
