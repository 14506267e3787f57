/*
 * Gives each pet kind its stored text and Korean name from one table indexed by the enumeration;
 * the assertion ties the table's size to the case count. The wire form is the raw value in
 * capitals.
 */
#include "PetKind.h"

#include "model/CaseTexts.h"
#include "model/KoreanParticles.h"

namespace kerplin {

namespace {
// In the order of the enumeration.
constexpr CaseTexts texts[] = {
    {"choco", "초코"},
    {"butter", "버터"},
    {"hobbang", "호빵"},
    {"sherbet", "샤베"},
    {"peanut", "땅콩"},
    {"honeycomb", "벌꿀집"},
};
static_assert(std::size(texts) == EnumCases<PetKind>::all.size());
} // namespace

QString rawValue(PetKind kind)
{
    return QString::fromUtf8(CaseTexts::of(texts, kind).raw);
}

QString name(PetKind kind)
{
    return QString::fromUtf8(CaseTexts::of(texts, kind).shown);
}

QString nameWithRo(PetKind kind)
{
    // 호빵 ends in ㅇ and gives "호빵으로"; 초코 gives "초코로".
    return KoreanParticles::withRo(name(kind));
}

QString wireValue(PetKind kind)
{
    return rawValue(kind).toUpper();
}

std::optional<PetKind> petKindFromWire(QStringView text)
{
    // Lowered first, so "HoBBang" becomes "hobbang" before it is passed to fromRawValue.
    return fromRawValue<PetKind>(text.toString().toLower());
}

} // namespace kerplin
