#pragma once

#include "SecretBackend.h"

#include <chrono>

namespace kerplin {

// Credentials in the desktop's Secret Service (gnome-keyring, KWallet), in its default
// collection. Items carry the schema "kerplin.GenericPassword" with the attributes "service" and
// "account", and the caller's label.
//
// Never prompts and never falls back to a file: a missing session bus or Secret Service, a locked
// collection or item, and an operation that outlives `timeout` all answer failure.
class SecretServiceBackend final : public SecretBackend
{
public:
    explicit SecretServiceBackend(std::chrono::milliseconds timeout = std::chrono::seconds(5));

    CopyResult copy(const SecretQuery& query) override;
    SecretStatus update(const SecretQuery& query, const QByteArray& data) override;
    SecretStatus add(const SecretQuery& query, const QString& label, const QByteArray& data) override;
    SecretStatus remove(const SecretQuery& query) override;

    // The name the items' schema is stored under (attribute "xdg:schema").
    static const char* schemaName();

private:
    std::chrono::milliseconds m_timeout;
};

} // namespace kerplin
