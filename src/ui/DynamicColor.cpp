#include "DynamicColor.h"

#include "model/HexColor.h"

namespace kerplin {

DynamicColor DynamicColor::fromHex(QStringView light, double lightAlpha, QStringView dark, double darkAlpha)
{
    return DynamicColor(colorFromHex(light, lightAlpha), colorFromHex(dark, darkAlpha));
}

} // namespace kerplin
