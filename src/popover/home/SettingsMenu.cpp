#include "SettingsMenu.h"

#include "ui/AppearanceMenuIcon.h"
#include "ui/Font.h"
#include "ui/MenuColours.h"
#include "ui/MenuMarkStyle.h"

#include <QActionGroup>

namespace kerplin {

SettingsMenu::SettingsMenu(Bindings bindings, std::optional<QString> version, QWidget* parent)
    : QMenu(parent)
    , m_bindings(bindings)
    , m_appearance(new QActionGroup(this))
{
    setFont(Font::chosun());
    // A clear mark on the appearance chosen, and the version written readably.
    setStyle(new MenuMarkStyle(this));
    // The style draws a section's title up to the menu's top edge; a little room keeps it off.
    setContentsMargins(0, 5, 0, 3);
    addSection(appearanceTitle);
    // Exclusive: choosing the checked choice again keeps it checked.
    m_appearance->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (AppearanceMode mode : allCases<AppearanceMode>()) {
        QAction* action = addAction(AppearanceMenuIcon::icon(mode, this), label(mode));
        action->setCheckable(true);
        action->setData(QVariant::fromValue(int(mode)));
        m_appearance->addAction(action);
        connect(action, &QAction::triggered, this, [this, mode] {
            if (m_bindings.appearanceMode() != mode)
                m_bindings.appearanceMode = mode;
        });
    }
    addSeparator();
    m_notify = addAction(notifyTitle);
    m_notify->setCheckable(true);
    connect(m_notify, &QAction::triggered, this, [this](bool on) { m_bindings.notifyOnSquish = on; });
    addSeparator();
    m_site = addAction(siteTitle);
    // Only text: nothing happens when it is chosen.
    m_version = addAction(versionText(version));
    m_version->setEnabled(false);
    addSeparator();
    m_signOut = addAction(signOutTitle);
    m_quit = addAction(quitTitle);

    // The menu is a window of its own: it takes the popover's colours each time it opens.
    MenuColours::follow(*this);

    // Delivered before the fields hold them: show the values given.
    m_bindings.appearanceMode.subscribe(
        this, [this](AppearanceMode mode) { showAppearance(mode); }, {.currentFirst = true});
    m_bindings.notifyOnSquish.subscribe(
        this, [this](bool on) { m_notify->setChecked(on); }, {.currentFirst = true});
}

QString SettingsMenu::versionText(const std::optional<QString>& version)
{
    if (!version || version->isEmpty())
        return QStringLiteral("개발 빌드");
    return QStringLiteral("버전 ") + *version;
}

QAction* SettingsMenu::appearanceAction(AppearanceMode mode) const
{
    for (QAction* action : m_appearance->actions())
        if (action->data().toInt() == int(mode))
            return action;
    return nullptr;
}

void SettingsMenu::showAppearance(AppearanceMode mode)
{
    if (QAction* action = appearanceAction(mode))
        action->setChecked(true);
}

} // namespace kerplin
