#include "ShareAnchor.h"

#include "base/NotificationCenter.h"
#include "base/NotificationNames.h"

#include <QClipboard>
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

Q_LOGGING_CATEGORY(lcShare, "kerplin.share", QtInfoMsg)

ShareAnchor::Desktop systemDesktop()
{
    return {
        [](const QImage& image) { QGuiApplication::clipboard()->setImage(image); },
        [](QWidget* parent, const QString& suggestedName) {
            QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
            if (folder.isEmpty())
                folder = QDir::homePath();
            return QFileDialog::getSaveFileName(parent, QStringLiteral("오늘의 글리머비 저장"),
                folder + QLatin1Char('/') + suggestedName, QStringLiteral("PNG 이미지 (*.png)"));
        },
        [](const QUrl& url) {
            if (!QDesktopServices::openUrl(url))
                qCWarning(lcShare) << "the desktop did not open" << url;
        },
    };
}

} // namespace

ShareAnchor::ShareAnchor(QObject* parent)
    : ShareAnchor(systemDesktop(), parent)
{ }

ShareAnchor::ShareAnchor(Desktop desktop, QObject* parent)
    : QObject(parent)
    , m_desktop(std::move(desktop))
{ }

ShareAnchor::~ShareAnchor()
{
    // A menu still up when the page goes: close it so the popover is let go.
    if (m_picker) {
        delete m_picker;
        NotificationCenter::shared().post(notifications::sharePickerDidEnd);
    }
}

void ShareAnchor::share(const QString& path)
{
    if (!m_view)
        return;
    delete m_picker;
    m_path = path;
    auto* menu = new QMenu(m_view);
    menu->setAttribute(Qt::WA_DeleteOnClose, false);
    const QUrl file = QUrl::fromLocalFile(path);
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
    menu->addAction(copyText, this, [this] {
        choose([this] {
            const QImage image(m_path);
            if (image.isNull())
                qCWarning(lcShare) << "could not read the share card back from" << m_path;
            else
                m_desktop.copyImage(image);
        });
    });
    menu->addAction(saveText, this, [this] { choose([this] { saveCopy(); }); });
    menu->addAction(openText, this, [this, file] { choose([this, file] { m_desktop.openURL(file); }); });
    menu->addAction(
        revealText, this, [this, folder] { choose([this, folder] { m_desktop.openURL(folder); }); });
    // The chosen item runs after the menu hides; let it start before deciding the share is over.
    connect(menu, &QMenu::aboutToHide, this, [this] { QTimer::singleShot(0, this, [this] { finish(); }); });
    m_picker = menu;
    NotificationCenter::shared().post(notifications::sharePickerWillShow);
    menu->popup(m_view->mapToGlobal(QPoint(0, m_view->height())));
}

void ShareAnchor::choose(const std::function<void()>& action)
{
    m_acting = true;
    action();
    m_acting = false;
    finish();
}

void ShareAnchor::finish()
{
    if (m_acting || !m_picker || m_picker->isVisible())
        return;
    m_picker->deleteLater();
    m_picker = nullptr;
    NotificationCenter::shared().post(notifications::sharePickerDidEnd);
}

void ShareAnchor::saveCopy()
{
    const QString target = m_desktop.askSavePath(m_view, QFileInfo(m_path).fileName());
    if (target.isEmpty())
        return;
    QFile source(m_path);
    QSaveFile copy(target);
    if (!source.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly)
        || copy.write(source.readAll()) != source.size() || !copy.commit())
        qCWarning(lcShare) << "could not save a copy of the share card to" << target << ":"
                           << copy.errorString();
}

} // namespace kerplin
