#include "ShareAnchor.h"

#include "base/NotificationCenter.h"
#include "base/NotificationNames.h"
#include "customize/CustomizeLogging.h"
#include "ui/Font.h"
#include "ui/MenuColours.h"
#include "ui/MenuFocus.h"
#include "ui/WindowAppearance.h"

#include <QAccessible>
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QMenu>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

namespace kerplin {

namespace {

void postEnd()
{
    NotificationCenter::shared().post(notifications::sharePickerDidEnd);
}

} // namespace

ShareAnchor::Desktop ShareAnchor::systemDesktop()
{
    return {
        [](const QImage& image) {
            QClipboard* clipboard = QGuiApplication::clipboard();
            clipboard->setImage(image, QClipboard::Clipboard);
            // Confirmed only when the clipboard holds a picture now.
            return !clipboard->image(QClipboard::Clipboard).isNull();
        },
        [](QWidget* parent, const QString& suggestedName) {
            return QFileDialog::getSaveFileName(
                parent, saveTitle, saveStartPath(suggestedName), QStringLiteral("PNG 이미지 (*.png)"));
        },
        [](const QUrl& url) {
            if (!QDesktopServices::openUrl(url))
                qCWarning(lcShare) << "the desktop did not open" << url;
        },
    };
}

QString ShareAnchor::saveStartPath(const QString& name)
{
    // A folder that does not exist would start the dialog in the working folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!folder.isEmpty() && !QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        qCWarning(lcShare) << "could not make the pictures folder" << folder;
        folder.clear();
    }
    if (folder.isEmpty())
        folder = QFileInfo(QDir::homePath()).isDir() ? QDir::homePath() : QDir::rootPath();
    return QDir(folder).filePath(name);
}

bool ShareAnchor::saveCopy(const QString& source, const QString& target)
{
    QFile card(source);
    QSaveFile copy(target);
    if (!card.open(QIODevice::ReadOnly)) {
        qCWarning(lcShare) << "could not read the share card" << source << ":" << card.errorString();
        return false;
    }
    const QByteArray bytes = card.readAll();
    if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size() || !copy.commit()) {
        qCWarning(lcShare) << "could not save a copy of the share card to" << target << ":"
                           << copy.errorString();
        return false;
    }
    return true;
}

ShareAnchor::ShareAnchor(QObject* parent)
    : ShareAnchor(systemDesktop(), parent)
{ }

ShareAnchor::ShareAnchor(Desktop desktop, QObject* parent)
    : QObject(parent)
    , m_desktop(std::move(desktop))
{ }

// A menu still up when the page goes has closed (the menu is freed first), and the popover is let
// go. An item running under a dialog posts the end itself when the dialog returns.
ShareAnchor::~ShareAnchor() = default;

ShareAnchor::Share::~Share()
{
    if (on && !running)
        postEnd();
}

void ShareAnchor::setView(QWidget* view)
{
    m_view = view;
    if (view)
        MenuFocus::watchOpener(view);
}

void ShareAnchor::share(const QString& path)
{
    if (!m_view || m_acting)
        return;
    if (m_share.on) {
        m_picker.reset();
        m_share.on = false;
        postEnd();
    }
    m_path = path;
    m_picker = std::make_unique<QMenu>();
    QMenu* menu = m_picker.get();
    menu->setAttribute(Qt::WA_DeleteOnClose, false);
    menu->setFont(Font::chosun());
    // Drawn as the window it opens from, as a menu hanging on it would be.
    WindowAppearance::set(menu, WindowAppearance::of(m_view));
    MenuColours::follow(*menu);
    MenuFocus::returnTo(*menu, m_view);
    const QUrl file = QUrl::fromLocalFile(path);
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
    menu->addAction(copyText, this, [this] { choose([this] { copyImage(); }); });
    menu->addAction(saveText, this, [this] { choose([this] { saveElsewhere(); }); });
    menu->addAction(openText, this, [this, file] { choose([this, file] { m_desktop.openURL(file); }); });
    menu->addAction(
        revealText, this, [this, folder] { choose([this, folder] { m_desktop.openURL(folder); }); });
    // The chosen item is told after the menu hides: let it be chosen before deciding the share
    // is over. The widget it opens from going closes it, and so ends the share too.
    const auto finishSoon = [this] { QTimer::singleShot(0, this, [this] { finish(); }); };
    connect(m_view, &QObject::destroyed, menu, &QWidget::close);
    // Qt gives the keyboard back to the share button without a word to assistive technology,
    // which stays on the menu's item: say where the focus is once the menu is gone, before a
    // chosen item runs, so that what the item shows on the button is heard there.
    connect(menu, &QMenu::aboutToHide, this,
        [this] { QTimer::singleShot(0, this, [this] { announceFocusReturned(); }); });
    connect(menu, &QMenu::aboutToHide, this, finishSoon);
    m_share.on = true;
    NotificationCenter::shared().post(notifications::sharePickerWillShow);
    MenuFocus::popup(*menu, m_view, m_view->mapToGlobal(QPoint(0, m_view->height())));
}

void ShareAnchor::choose(std::function<void()> action)
{
    m_acting = true;
    // Run from the event loop, not inside the menu's own event handling: a dialog the item opens
    // may outlive the menu and this anchor.
    QPointer<ShareAnchor> self(this);
    QTimer::singleShot(0, QCoreApplication::instance(), [self, action = std::move(action)] {
        if (!self)
            return; // gone before it ran: it ended the share as it went
        self->m_share.running = true;
        action();
        if (!self) {
            postEnd();
            return;
        }
        self->m_share.running = false;
        self->m_acting = false;
        self->finish();
    });
}

void ShareAnchor::announceFocusReturned()
{
    if (!m_view || !m_view->hasFocus() || !QAccessible::isActive())
        return;
    QAccessibleEvent event(m_view, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

void ShareAnchor::finish()
{
    if (!m_share.on || m_acting || (m_picker && m_picker->isVisible()))
        return;
    // Called from the event loop, never from inside the menu's own event handling.
    m_picker.reset();
    m_share.on = false;
    postEnd();
}

void ShareAnchor::copyImage()
{
    const QImage image(m_path);
    bool copied = false;
    if (image.isNull())
        qCWarning(lcShare) << "could not read the share card back from" << m_path;
    else if (!(copied = m_desktop.copyImage(image)))
        qCWarning(lcShare) << "the clipboard did not take the share card";
    Q_EMIT finished(copied ? Outcome::copied : Outcome::copyFailed);
}

void ShareAnchor::saveElsewhere()
{
    // The dialog runs an event loop of its own, in which this anchor and its page may go: what
    // is needed after it is kept here. The dialog hangs on the window, which outlives the page.
    QPointer<ShareAnchor> self(this);
    const auto ask = m_desktop.askSavePath;
    const QString source = m_path;
    QWidget* parent = m_view ? m_view->window() : nullptr;
    const QString target = ask(parent, QFileInfo(source).fileName());
    if (target.isEmpty())
        return;
    // Chosen by the user: saved even when the page went meanwhile.
    const bool saved = saveCopy(source, target);
    if (self)
        Q_EMIT self->finished(saved ? Outcome::saved : Outcome::saveFailed);
}

} // namespace kerplin
