#pragma once

#include <QByteArray>

#include <optional>

namespace kerplin {

// Unpredictable bytes from the kernel, for secrets such as a sign-in's code verifier.
class SecureRandom
{
public:
    virtual ~SecureRandom() = default;
    // `count` fresh bytes, or none when the kernel's generator can't supply them.
    virtual std::optional<QByteArray> bytes(qsizetype count) = 0;

    // The kernel's generator (getrandom(2)).
    static SecureRandom& system();
};

} // namespace kerplin
