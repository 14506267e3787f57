#pragma once

#include "KeptPicture.h"

#include <QAction>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace kerplin::test {

// The contrast ratio of two opaque colours, as the accessibility guidelines measure it.
inline double contrastRatio(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        const auto channel
            = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most pixels of `area` have.
inline QColor mostCommon(const QImage& image, const QRect& area)
{
    QHash<QRgb, int> seen;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++seen[image.pixel(x, y)];
    QRgb most = 0;
    int count = -1;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        if (it.value() > count)
            count = it.value(), most = it.key();
    return QColor::fromRgba(most);
}

// Moves the keyboard's current item of the shown `menu` down to `target` (from none, the first
// item that can be chosen) and measures the highlight drawn under it against the menu's ground
// (under an item that is not current). The picture is kept as `picture`.
inline double keyboardHighlightContrast(QMenu& menu, QAction* target, const QString& picture)
{
    for (int i = 0; i < 20 && menu.activeAction() != target; ++i)
        QTest::keyClick(&menu, Qt::Key_Down);
    if (menu.activeAction() != target)
        return 0;
    const QImage image = menu.grab().toImage();
    keepPicture(image, picture);
    QAction* other = nullptr;
    for (QAction* action : menu.actions())
        if (action != target && action->isVisible() && !action->isSeparator())
            other = action;
    if (!other)
        return 0;
    const QColor highlight = mostCommon(image, menu.actionGeometry(target));
    const QColor ground = mostCommon(image, menu.actionGeometry(other));
    return contrastRatio(highlight, ground);
}

} // namespace kerplin::test
