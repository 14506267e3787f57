#include "SettingsSliders.h"

#include <algorithm>
#include <cmath>

namespace kerplin {

double SettingsSliders::sizeValue(PetSize size)
{
    return double(sizeIndex(size));
}

PetSize SettingsSliders::size(double value)
{
    const double stop = std::round(value); // halves away from zero
    // Written so that a value that is not a number lands on the first stop.
    const int index = stop > sizeMinimum ? int(std::min(stop, double(sizeMaximum))) : sizeMinimum;
    return EnumCases<PetSize>::all[std::size_t(index)];
}

QString SettingsSliders::sizeName(PetSize size)
{
    switch (size) {
    case PetSize::small:
        return QStringLiteral("작게");
    case PetSize::medium:
        return QStringLiteral("보통");
    case PetSize::large:
        return QStringLiteral("크게");
    case PetSize::huge:
        return QStringLiteral("아주 크게");
    }
    return {};
}

int SettingsSliders::volumePosition(double volume)
{
    const int lowest = int(std::lround(volumeMinimum * volumeSteps));
    const int highest = int(std::lround(volumeMaximum * volumeSteps));
    // The settings file may hold anything: what lies outside the range shows at its end, and a
    // value that is not a number at the quiet end.
    if (!(volume * volumeSteps > lowest))
        return lowest;
    if (volume * volumeSteps >= highest)
        return highest;
    return int(std::lround(volume * volumeSteps));
}

double SettingsSliders::volume(int position)
{
    return double(position) / volumeSteps;
}

QString SettingsSliders::volumeText(double volume)
{
    return QString::number(volumePosition(volume) * 100 / volumeSteps) + QLatin1Char('%');
}

} // namespace kerplin
