/*
 * Fills a buffer from getrandom(2) until every requested byte is written; one KernelRandom, made
 * on the first call to system(), serves the whole process.
 */
#include "SecureRandom.h"

#include <cerrno>
#include <sys/random.h>

namespace kerplin {

namespace {
class KernelRandom final : public SecureRandom
{
public:
    std::optional<QByteArray> bytes(qsizetype count) override
    {
        // A negative count answers none; zero skips the loop and gives an empty array.
        if (count < 0)
            return std::nullopt;
        QByteArray out(count, Qt::Uninitialized);
        qsizetype filled = 0;
        // Large requests may come back short, and a signal may interrupt the call.
        while (filled < count) {
            const ssize_t n = ::getrandom(out.data() + filled, static_cast<size_t>(count - filled), 0);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                // Any error but EINTR answers none, never a partly filled buffer.
                return std::nullopt;
            }
            filled += n;
        }
        return out;
    }
};
} // namespace

SecureRandom& SecureRandom::system()
{
    static KernelRandom source;
    return source;
}

} // namespace kerplin
