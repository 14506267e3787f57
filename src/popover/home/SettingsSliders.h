#pragma once

#include "model/PetSize.h"

#include <QString>

namespace kerplin {

// How the two sliders of the settings stand for what they change. Qt sliders move over whole
// numbers: the size slider over the four sizes (0 small … 3 huge), the volume slider over
// hundredths of the volume (5 … 200, for 0.05 … 2.0).
class SettingsSliders
{
public:
    static constexpr int sizeMinimum = 0;
    static constexpr int sizeMaximum = int(EnumCases<PetSize>::all.size()) - 1;
    static constexpr double volumeMinimum = 0.05;
    static constexpr double volumeMaximum = 2.0;
    // Slider steps per unit of volume.
    static constexpr int volumeSteps = 100;

    // The size's stop on the slider.
    static double sizeValue(PetSize size);
    // The size a slider value stands for: the nearest stop (halves away from zero), within the
    // four stops.
    static PetSize size(double value);
    // The size's name, the size slider's tooltip and accessibility value.
    static QString sizeName(PetSize size);

    // The slider position that shows `volume`: the nearest step, within the slider's range.
    static int volumePosition(double volume);
    static double volume(int position);
    // The volume slider's accessibility value: the volume in percent as the slider shows it,
    // rounded to its step ("29%" for 0.29, whose product with 100 falls just short of 29).
    static QString volumeText(double volume);
};

} // namespace kerplin
