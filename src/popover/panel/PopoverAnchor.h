#pragma once

#include <QMetaType>
#include <QPoint>
#include <QRect>

namespace kerplin {

// Where the popover panel hangs from, in Qt's global coordinates (logical pixels, y down).
struct PopoverAnchor
{
    enum class Source {
        // `rect` is the tray item's geometry.
        trayItem,
        // The tray host does not tell where the item is (StatusNotifierItem hosts never do):
        // `rect` is a 1 × 1 box at the pointer as it was when the item was activated.
        pointer,
        // No item to hang from: `rect` is the primary screen's available area (null without a
        // screen) and the panel takes its top right corner.
        screenCorner,
    };

    Source source = Source::screenCorner;
    QRect rect;

    // The item's geometry when the host tells it, else the pointer.
    static PopoverAnchor forActivation(const QRect& itemGeometry, const QPoint& pointer);
    // The item's geometry when the host tells it, else the top right of `availableArea`.
    static PopoverAnchor withoutPointer(const QRect& itemGeometry, const QRect& availableArea);

    friend bool operator==(const PopoverAnchor&, const PopoverAnchor&) = default;
};

} // namespace kerplin

Q_DECLARE_METATYPE(kerplin::PopoverAnchor)
