#pragma once

#include "model/Appearance.h"

#include <QColor>
#include <QStringView>

class QWidget;

namespace kerplin {

// A colour with a light and a dark value, resolved each time it is drawn, so a view that
// redraws after a change of appearance picks the other value without rebuilding anything.
class DynamicColor
{
public:
    DynamicColor(QColor light, QColor dark)
        : m_light(std::move(light))
        , m_dark(std::move(dark))
    { }
    // From colour texts ("#RRGGBB") and their alphas.
    static DynamicColor fromHex(QStringView light, double lightAlpha, QStringView dark, double darkAlpha);

    QColor resolved(Appearance appearance) const { return appearance == Appearance::dark ? m_dark : m_light; }
    // Resolved against the appearance of `widget`'s window (WindowAppearance), as `widget` draws it.
    QColor current(const QWidget* widget) const;

private:
    QColor m_light;
    QColor m_dark;
};

} // namespace kerplin
