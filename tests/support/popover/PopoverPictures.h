#pragma once

#include "KeptPicture.h"
#include "PopoverFixture.h"
#include "core/AppearanceController.h"
#include "popover/navigation/PopoverView.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

namespace kerplin::test {

// Pictures of a popover root's pages in one appearance, over the popover fixture
// (PopoverFixture.h): the appearance is set when it is made, each picture is taken once the
// page has settled and kept (with KERPLIN_SCREENSHOT_DIR) as "<prefix>-<what>-<light|dark>", and
// a widget of the page is found in the picture.
class PopoverPictures
{
public:
    PopoverPictures(
        PopoverView& root, AppearanceController& controller, Appearance appearance, const QString& prefix)
        : m_root(root)
        , m_prefix(prefix)
        , m_appearanceName(appearance == Appearance::dark ? QStringLiteral("dark") : QStringLiteral("light"))
    {
        controller.setMode(appearance == Appearance::dark ? AppearanceMode::dark : AppearanceMode::light);
    }

    QImage shoot(const QString& what) const
    {
        const QImage image = PopoverFixture::grabSettled(m_root);
        keepPicture(image, QStringLiteral("%1-%2-%3").arg(m_prefix, what, m_appearanceName));
        return image;
    }
    // Where `widget` lies in the pictures.
    QRect inRoot(const QWidget* widget) const
    {
        return QRect(widget->mapTo(&m_root, QPoint(0, 0)), widget->size());
    }

private:
    PopoverView& m_root;
    QString m_prefix;
    QString m_appearanceName;
};

} // namespace kerplin::test
