#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

namespace kerplin {

// Hands a written share card to the user from the widget it is anchored on (the page's share
// button): a menu under it to copy the picture, save a copy elsewhere, open it, or show its
// folder. "KerplinSharePickerWillShow" is posted before the menu shows and
// "KerplinSharePickerDidEnd" once it and what was chosen in it are over, so the popover stays
// open meanwhile.
class ShareAnchor final : public QObject
{
    Q_OBJECT
public:
    // What the menu's items do on the desktop; the defaults use the clipboard, the file dialog
    // and the desktop's opener.
    struct Desktop
    {
        std::function<void(const QImage&)> copyImage;
        // Where to save a copy; empty when the user cancels.
        std::function<QString(QWidget* parent, const QString& suggestedName)> askSavePath;
        std::function<void(const QUrl&)> openURL;
    };

    static inline const QString copyText = QStringLiteral("이미지 복사");
    static inline const QString saveText = QStringLiteral("다른 곳에 저장…");
    static inline const QString openText = QStringLiteral("열기");
    static inline const QString revealText = QStringLiteral("폴더 열기");

    explicit ShareAnchor(QObject* parent = nullptr);
    ShareAnchor(Desktop desktop, QObject* parent = nullptr);
    ~ShareAnchor() override;

    QWidget* view() const { return m_view; }
    void setView(QWidget* view) { m_view = view; }

    // Shows the menu for the card at `path` (a file this application wrote). Without a view,
    // nothing happens and nothing is posted.
    void share(const QString& path);
    // The menu while it shows (or while its chosen item runs), else none.
    QMenu* picker() const { return m_picker; }

private:
    void choose(const std::function<void()>& action);
    // Ends the share once the menu is gone and no chosen item is still running.
    void finish();
    void saveCopy();

    Desktop m_desktop;
    QPointer<QWidget> m_view;
    QPointer<QMenu> m_picker;
    QString m_path;
    bool m_acting = false;
};

} // namespace kerplin
