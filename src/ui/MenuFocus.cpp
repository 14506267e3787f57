#include "MenuFocus.h"

#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace kerplin {

void MenuFocus::returnTo(QMenu& menu, QWidget* opener)
{
    QPointer<QWidget> control(opener);
    QObject::connect(&menu, &QMenu::aboutToHide, opener, [control] {
        // Once the menu is gone and Qt has put the focus where it saw fit.
        QTimer::singleShot(0, control, [control] {
            if (control && control->isVisible())
                control->setFocus(Qt::PopupFocusReason);
        });
    });
}

} // namespace kerplin
