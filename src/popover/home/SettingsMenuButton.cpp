#include "SettingsMenuButton.h"

#include "ui/MenuFocus.h"
#include "ui/Palette.h"
#include "ui/SymbolShapes.h"

#include <QMenu>
#include <QPainter>

namespace kerplin {

SettingsMenuButton::SettingsMenuButton(QMenu* menu, QWidget* parent)
    : QAbstractButton(parent)
    , m_menu(menu)
{
    const QString title = QStringLiteral("설정");
    setToolTip(title);
    setAccessibleName(title);
    setFixedSize(buttonSize);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Closed, the menu gives the keyboard back to the button.
    MenuFocus::returnTo(*m_menu, this);
    MenuFocus::watchOpener(this);
    // Opens on the press, as a menu button does; the menu takes the release.
    connect(this, &QAbstractButton::pressed, this, [this] {
        setDown(false);
        MenuFocus::popup(*m_menu, this, mapToGlobal(QPoint(width() - m_menu->sizeHint().width(), height())));
    });
}

void SettingsMenuButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    SymbolShapes::paintGear(painter, QRectF(rect()).center(), gearSide, Palette::subtext().current(this));
}

} // namespace kerplin
