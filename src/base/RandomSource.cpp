/*
 * The system source draws from Qt's global generator, which the system seeds; one instance serves
 * the process.
 */
#include "RandomSource.h"

#include <QRandomGenerator>

namespace kerplin {

namespace {
class SystemRandomSource final : public RandomSource
{
public:
    double next() override { return QRandomGenerator::global()->generateDouble(); }
};
} // namespace

RandomSource& RandomSource::system()
{
    static SystemRandomSource source;
    return source;
}

} // namespace kerplin
