#pragma once

#include "platform/SecretServiceBackend.h"

#include <functional>

namespace kerplin::test {

// The real keyring, with hooks that run right after each successful write and right before
// each removal: the moments at which a test interrupts or watches a sign-in or a sign-out.
// Header-only; tests that use it link the platform layer.
class WatchedKeyring final : public SecretBackend
{
public:
    CopyResult copy(const SecretQuery& query) override { return m_real.copy(query); }
    SecretStatus update(const SecretQuery& query, const QByteArray& data) override
    {
        return afterWrite(m_real.update(query, data));
    }
    SecretStatus add(const SecretQuery& query, const QString& label, const QByteArray& data) override
    {
        return afterWrite(m_real.add(query, label, data));
    }
    SecretStatus remove(const SecretQuery& query) override
    {
        if (onRemove)
            onRemove();
        return m_real.remove(query);
    }

    std::function<void()> onWrite;
    std::function<void()> onRemove;

private:
    SecretStatus afterWrite(SecretStatus status)
    {
        if (status == SecretStatus::success && onWrite)
            onWrite();
        return status;
    }
    SecretServiceBackend m_real;
};

} // namespace kerplin::test
