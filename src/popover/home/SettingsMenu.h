#pragma once

#include "base/Published.h"
#include "model/AppearanceMode.h"

#include <QMenu>
#include <QString>
#include <QUrl>

#include <optional>

class QAction;
class QActionGroup;

namespace kerplin {

// The home page's settings menu: the appearance as three radio choices, squish notifications,
// the web site, the version, sign-out and quit. The appearance and the notification switch are
// bound both ways to the application state; the other items act through the callbacks.
class SettingsMenu final : public QMenu
{
    Q_OBJECT
public:
    static inline const QString appearanceTitle = QStringLiteral("화면 모드");
    static inline const QString notifyTitle = QStringLiteral("꾹 받으면 알림");
    static inline const QString siteTitle = QStringLiteral("포르미 사이트");
    static inline const QString signOutTitle = QStringLiteral("로그아웃");
    static inline const QString quitTitle = QStringLiteral("포르미 종료");

    struct Bindings
    {
        Published<AppearanceMode>& appearanceMode;
        Published<bool>& notifyOnSquish;
    };
    // `version` is the build's version, or none for a development build. The site, sign-out and
    // quit items are its commands: their `triggered` is for the page to follow.
    SettingsMenu(Bindings bindings, std::optional<QString> version, QWidget* parent = nullptr);

    // "버전 " and the version, or "개발 빌드" without one.
    static QString versionText(const std::optional<QString>& version);

    QAction* appearanceAction(AppearanceMode mode) const;
    QActionGroup* appearanceGroup() const { return m_appearance; }
    QAction* notifyAction() const { return m_notify; }
    QAction* siteAction() const { return m_site; }
    QAction* versionAction() const { return m_version; }
    QAction* signOutAction() const { return m_signOut; }
    QAction* quitAction() const { return m_quit; }

private:
    void showAppearance(AppearanceMode mode);

    Bindings m_bindings;
    QActionGroup* m_appearance;
    QAction* m_notify;
    QAction* m_site;
    QAction* m_version;
    QAction* m_signOut;
    QAction* m_quit;
};

} // namespace kerplin
