#include "PopoverPanelController.h"

#include "PopoverPanel.h"
#include "PopoverWindowFitter.h"
#include "StatusItemController.h"
#include "base/NotificationCenter.h"
#include "base/NotificationNames.h"
#include "popover/navigation/PopoverView.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace kerplin {

PopoverPanelController::PopoverPanelController(
    const Root& makeRoot, StatusItemController* item, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_item(item)
    , m_panel(std::make_unique<PopoverPanel>(
          [this, &makeRoot](QWidget* panel) { return m_root = makeRoot(panel); }))
{
    m_panel->resize(PopoverView::frameWidth, m_root->idealHeight());
    connect(m_panel.get(), &PopoverPanel::closeRequested, this, &PopoverPanelController::close);
    connect(m_root, &PopoverView::idealHeightChanged, this, &PopoverPanelController::fitToContent);
    if (item) {
        connect(item, &StatusItemController::togglePopover, this, &PopoverPanelController::toggle);
        connect(item, &StatusItemController::openPopover, this, &PopoverPanelController::open);
    }
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
        &PopoverPanelController::applicationStateChanged);

    auto& center = NotificationCenter::shared();
    // The root picks the page for these itself; here they only open the panel.
    for (const QString& name : {notifications::showFriendProfile, notifications::showInvite}) {
        center.observe(name, this, [this](const QVariantMap&) {
            if (!isOpen())
                openFromElsewhere();
        });
    }
    center.observe(
        notifications::sharePickerWillShow, this, [this](const QVariantMap&) { m_sharing = true; });
    center.observe(notifications::sharePickerDidEnd, this, [this](const QVariantMap&) {
        m_sharing = false;
        // A dialog the share ran (saving a copy) took the keyboard: it comes back to the panel,
        // to the control that began the share.
        if (isOpen() && !m_panel->isActiveWindow())
            activate();
    });
}

PopoverPanelController::~PopoverPanelController()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool PopoverPanelController::isOpen() const
{
    return m_panel->isVisible();
}

void PopoverPanelController::toggle(const PopoverAnchor& anchor)
{
    if (isOpen()) {
        close();
        return;
    }
    if (m_reopenGuard.isActive()) {
        m_reopenGuard.cancel();
        return;
    }
    open(anchor);
}

void PopoverPanelController::open(const PopoverAnchor& anchor)
{
    // Asked for again while it shows (a second start): it takes the keyboard where it stands.
    if (isOpen()) {
        activate();
        return;
    }
    m_reopenGuard.cancel();
    const QScreen* screen = QGuiApplication::screenAt(anchor.rect.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QSize size(PopoverView::frameWidth, m_root->idealHeight());
    const PopoverPlacement placement = PopoverPlacement::place(anchor, size, available);
    m_fixedEdge = placement.fixedEdge;
    m_panel->showAt(placement.frame);
    ++m_openings;
    // Escape closes the panel before any control of it sees the key.
    qApp->installEventFilter(this);
    NotificationCenter::shared().post(notifications::popoverDidOpen);
}

void PopoverPanelController::activate()
{
    m_panel->raise();
    m_panel->activateWindow();
}

void PopoverPanelController::close()
{
    if (!isOpen())
        return;
    m_panel->hide();
    m_sharing = false;
    qApp->removeEventFilter(this);
    NotificationCenter::shared().post(notifications::popoverDidClose);
    Q_EMIT closed();
}

void PopoverPanelController::openFromElsewhere()
{
    if (m_item) {
        m_item->activateFromElsewhere();
        return;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    open(PopoverAnchor::withoutPointer(QRect(), screen ? screen->availableGeometry() : QRect()));
}

void PopoverPanelController::applicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive || !isOpen())
        return;
    // Decided once the event loop is back, as the share picker's notice may still be on its way.
    const quint64 opening = m_openings;
    QTimer::singleShot(0, this, [this, opening] {
        if (m_sharing || !isOpen() || opening != m_openings)
            return;
        close();
        m_reopenGuard = m_scheduler.after(reopenGuard, this, [] {});
    });
}

void PopoverPanelController::fitToContent(int height)
{
    if (const auto frame = PopoverWindowFitter::fitted(m_panel->geometry(), height, m_fixedEdge))
        m_panel->setGeometry(*frame);
}

bool PopoverPanelController::isInPanel(QObject* object) const
{
    if (auto* widget = qobject_cast<QWidget*>(object))
        return widget->window() == m_panel.get();
    if (auto* window = qobject_cast<QWindow*>(object))
        return window == m_panel->windowHandle();
    return false;
}

bool PopoverPanelController::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape || !isInPanel(watched))
        return false;
    // Taking the override keeps shortcuts from using the key; the key press that follows closes.
    event->accept();
    if (type == QEvent::KeyPress)
        close();
    return true;
}

} // namespace kerplin
