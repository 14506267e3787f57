#pragma once

#include <QString>

#include <cstddef>
#include <iterator>

namespace kerplin {

// The stored text of one case of an enumeration and the Korean text shown for it. Each
// enumeration keeps a table of these in the order of its cases.
struct CaseTexts
{
    const char* raw;
    const char* shown;

    template <typename E, std::size_t N>
    static const CaseTexts& of(const CaseTexts (&table)[N], E value)
    {
        return table[static_cast<std::size_t>(value)];
    }
};

} // namespace kerplin
