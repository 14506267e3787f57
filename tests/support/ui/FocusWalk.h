#pragma once

#include "KeptPicture.h"
#include "model/Appearance.h"
#include "ui/FocusChain.h"
#include "ui/FocusRing.h"
#include "ui/FocusRingShape.h"
#include "ui/Palette.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <cstdlib>

namespace kerplin::test {

// Where `widget` lies in `page` now.
inline QRect placeIn(const QWidget* widget, const QWidget* page)
{
    return QRect(widget->mapTo(page, QPoint()), widget->size());
}

// Where `widget` draws its shape in `page` now: its place less the room it keeps around its shape
// (FocusRingShape::inset), which is where its focus ring goes and how it reads.
inline QRect shapeIn(const QWidget* widget, const QWidget* page)
{
    const int inset = int(FocusRingShape::inset(widget));
    return placeIn(widget, page).adjusted(inset, inset, -inset, -inset);
}

// How many pixels of `image` in `area` are within `tolerance` of `color` on every channel.
inline int inkPixels(const QImage& image, const QRect& area, const QColor& color, int tolerance = 60)
{
    int n = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::abs(c.red() - color.red()) <= tolerance
                && std::abs(c.green() - color.green()) <= tolerance
                && std::abs(c.blue() - color.blue()) <= tolerance;
        }
    }
    return n;
}

// Walks Tab through the page shown in `window` (a popover panel, shown and active) from the
// control that has the focus until the focus comes back to it, and checks each step: the
// control reached lies in `page`, never above the one before it and, level with it, to its
// right (but for the wrap from the last control to the first); and it wears the window's focus ring, which
// draws the palette's ink (in `appearance`) around it. With `picture`, the window with the ring on each
// control is kept (see keepPicture). Returns the controls in the order reached, the first one first.
inline QList<QWidget*> walkTab(
    QWidget& window, QWidget* page, Appearance appearance, const QString& picture = {})
{
    QList<QWidget*> reached;
    FocusRing* ring = FocusRing::of(&window);
    if (!ring || !page) {
        qWarning("walkTab: no ring or no page");
        return reached;
    }
    QWidget* first = QApplication::focusWidget();
    if (!first || !page->isAncestorOf(first)) {
        qWarning("walkTab: the focus is not on the page");
        return reached;
    }
    const QColor ink = Palette::ink().resolved(appearance);
    QWidget* previous = nullptr;
    for (QWidget* now = first; reached.size() < 80;) {
        if (!page->isAncestorOf(now)) {
            qWarning() << "walkTab: the focus left the page for" << now;
            return {};
        }
        // From the last control Tab wraps to the first.
        if (previous && now != FocusChain::first(page)) {
            const QRect before = shapeIn(previous, page);
            const QRect here = shapeIn(now, page);
            // One line, as the reading order has it: each one's middle within the other's height.
            const bool level = (here.center().y() >= before.top() && here.center().y() <= before.bottom())
                && (before.center().y() >= here.top() && before.center().y() <= here.bottom());
            const bool follows
                = here.center().y() >= before.top() && (!level || here.center().x() > before.center().x());
            if (!follows) {
                qWarning() << "walkTab: Tab went from" << previous << previous->accessibleName() << before
                           << "to" << now << now->accessibleName() << here;
                return {};
            }
        }
        reached.append(now);

        // The ring around it, in ink: what it adds to the picture around the control.
        QCoreApplication::processEvents();
        if (ring->target() != now || !ring->isVisible()) {
            qWarning() << "walkTab: no ring on" << now << now->accessibleName();
            return {};
        }
        const QImage with = window.grab().toImage();
        ring->hide();
        const QImage without = window.grab().toImage();
        ring->show();
        const QRect control(now->mapTo(&window, QPoint()), now->size());
        const QRect band = ring->geometry();
        const int added = inkPixels(with, band, ink) - inkPixels(without, band, ink);
        const int perimeter = 2 * (control.width() + control.height());
        if (added < perimeter / 2) {
            qWarning() << "walkTab: the ring around" << now << now->accessibleName() << "draws" << added
                       << "ink pixels for a perimeter of" << perimeter;
            return {};
        }
        if (!picture.isEmpty())
            keepPicture(
                with, QStringLiteral("%1-%2").arg(picture).arg(reached.size(), 2, 10, QLatin1Char('0')));

        previous = now;
        QTest::keyClick(now, Qt::Key_Tab);
        now = QApplication::focusWidget();
        if (!now || now == first)
            break;
    }
    return reached;
}

// The accessible names of `controls`, for messages and comparisons.
inline QStringList namesOf(const QList<QWidget*>& controls)
{
    QStringList names;
    for (QWidget* w : controls) {
        // As assistive technology reads it: a button without a name of its own by its title.
        const QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
        const QString name = accessible ? accessible->text(QAccessible::Name) : QString();
        names << (name.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : name);
    }
    return names;
}

} // namespace kerplin::test
