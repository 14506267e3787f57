/*
 * Maps each pet size to its stored text by its index.
 */
#include "PetSize.h"

#include <iterator>

namespace kerplin {

QString rawValue(PetSize size)
{
    static constexpr const char* raw[] = {"small", "medium", "large", "huge"};
    // A size added without its text stops the build.
    static_assert(std::size(raw) == EnumCases<PetSize>::all.size());
    return QString::fromLatin1(raw[sizeIndex(size)]);
}

} // namespace kerplin
