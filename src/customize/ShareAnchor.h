#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class QImage;

namespace kerplin {

// Hands a written share card to the user from the widget it is anchored on (the page's share
// button): a menu under it to copy the picture, save a copy elsewhere, open it, or show its
// folder. "KerplinSharePickerWillShow" is posted before the menu shows and
// "KerplinSharePickerDidEnd" once it and what was chosen in it are over, so the popover stays
// open meanwhile: exactly one end for every show, also when the anchor's page goes while the
// menu or the save dialog is up.
class ShareAnchor final : public QObject
{
    Q_OBJECT
public:
    // What the menu's items do on the desktop; the defaults use the clipboard, the file dialog
    // and the desktop's opener.
    struct Desktop
    {
        // True when the clipboard holds the picture now.
        std::function<bool(const QImage&)> copyImage;
        // Where to save a copy; empty when the user cancels. It may run an event loop of its
        // own, during which the anchor and the widget it is anchored on may be deleted.
        std::function<QString(QWidget* parent, const QString& suggestedName)> askSavePath;
        std::function<void(const QUrl&)> openURL;
    };

    // How a chosen item went, for the page to confirm.
    enum class Outcome { copied, copyFailed, saved, saveFailed };

    static inline const QString copyText = QStringLiteral("이미지 복사");
    static inline const QString saveText = QStringLiteral("다른 곳에 저장…");
    static inline const QString openText = QStringLiteral("열기");
    static inline const QString revealText = QStringLiteral("폴더 열기");
    static inline const QString saveTitle = QStringLiteral("오늘의 글리머비 저장");

    explicit ShareAnchor(QObject* parent = nullptr);
    ShareAnchor(Desktop desktop, QObject* parent = nullptr);
    ~ShareAnchor() override;

    // The clipboard, Qt's file dialog and the desktop's opener.
    static Desktop systemDesktop();
    // Where the save dialog starts for a file named `name`: in the user's pictures folder (made
    // when missing), or in the home folder when there is none; never the working folder.
    static QString saveStartPath(const QString& name);
    // Copies the card at `source` to `target` atomically; false, and `target` as it was, on any
    // failure.
    static bool saveCopy(const QString& source, const QString& target);

    QWidget* view() const { return m_view; }
    void setView(QWidget* view);

    // Shows the menu for the card at `path` (a file this application wrote). Without a view,
    // nothing happens and nothing is posted.
    void share(const QString& path);
    // The menu while it shows, else none.
    QMenu* picker() const { return m_picker.get(); }
    // From the show until the end is posted.
    bool isSharing() const { return m_share.on; }

Q_SIGNALS:
    void finished(ShareAnchor::Outcome outcome);

private:
    // Runs a chosen item once the menu's own event handling is over.
    void choose(std::function<void()> action);
    // Tells assistive technology that the focus is on the view again, where it is.
    void announceFocusReturned();
    // Posts the end once the menu is gone and no chosen item is still running.
    void finish();
    void copyImage();
    void saveElsewhere();

    // A share under way, and the end it owes: posted by finish(), or as this member is freed
    // when the anchor goes first.
    struct Share
    {
        // From the show until the end is posted.
        bool on = false;
        // The chosen item is running (perhaps under a dialog's event loop); when the anchor goes
        // meanwhile, it posts the end itself.
        bool running = false;
        ~Share();
    };

    Desktop m_desktop;
    QPointer<QWidget> m_view;
    QString m_path;
    // An item was chosen and has not yet run to its end.
    bool m_acting = false;
    Share m_share;
    // The anchor's own, not the view's: freed before the share above, so that a menu still up
    // when the anchor goes has closed when the end is posted.
    std::unique_ptr<QMenu> m_picker;
};

} // namespace kerplin
