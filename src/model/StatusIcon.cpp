/*
 * Gives each status icon its stored text and its Korean label from one table of text pairs kept in
 * enumeration order; both strings are decoded as UTF-8.
 */
#include "StatusIcon.h"

#include "model/CaseTexts.h"

namespace kerplin {

namespace {
// In the order of the enumeration.
constexpr CaseTexts texts[] = {
    {"STUDY", "공부"},
    {"CODE", "코딩"},
    {"WRITE", "글쓰기"},
    {"DESIGN", "디자인"},
    {"MUSIC", "음악"},
    {"FOCUS", "집중 (헤드셋)"},
};
// An icon added without its row stops the build.
static_assert(std::size(texts) == EnumCases<StatusIcon>::all.size());
} // namespace

QString rawValue(StatusIcon icon)
{
    return QString::fromUtf8(CaseTexts::of(texts, icon).raw);
}

QString label(StatusIcon icon)
{
    return QString::fromUtf8(CaseTexts::of(texts, icon).shown);
}

} // namespace kerplin
