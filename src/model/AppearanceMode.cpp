/*
 * Gives each mode its stored text and its menu label from one table indexed by the mode's value.
 * The assertion keeps the table's length equal to the number of cases.
 */
#include "AppearanceMode.h"

#include "model/CaseTexts.h"

namespace kerplin {

namespace {
// In the order of the enumeration.
constexpr CaseTexts texts[] = {
    {"system", "시스템 설정 따르기"},
    {"light", "라이트"},
    {"dark", "다크"},
};
static_assert(std::size(texts) == EnumCases<AppearanceMode>::all.size());
} // namespace

QString rawValue(AppearanceMode mode)
{
    return QString::fromUtf8(CaseTexts::of(texts, mode).raw);
}

QString label(AppearanceMode mode)
{
    return QString::fromUtf8(CaseTexts::of(texts, mode).shown);
}

} // namespace kerplin
