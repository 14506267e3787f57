/*
 * Merges the user's mode and the desktop colour scheme into one appearance: the scheme
 * subscription and setMode both call update(), which publishes effective and emits
 * appearanceChanged only on a real change, after m_appearance holds it.
 */
#include "AppearanceController.h"

namespace kerplin {

AppearanceController::AppearanceController(DesktopSettings& desktop, QObject* parent)
    : QObject(parent)
{
    // A new scheme is delivered before the field holds it, so keep the delivered value.
    desktop.colorScheme.subscribe(this,
        [this](DesktopColorScheme scheme) {
            m_scheme = scheme;
            update();
        },
        {.currentFirst = true});
}

AppearanceController::~AppearanceController() = default;

void AppearanceController::setMode(AppearanceMode mode)
{
    m_mode = mode;
    update();
}

void AppearanceController::follow(Published<AppearanceMode>& setting)
{
    setting.subscribe(
        this, [this](AppearanceMode mode) { setMode(mode); }, {.currentFirst = true, .dropRepeats = true});
}

void AppearanceController::update()
{
    Appearance next = Appearance::light;
    switch (m_mode) {
    case AppearanceMode::system:
        // Only PreferDark gives dark here; any other scheme means light.
        next = m_scheme == DesktopColorScheme::PreferDark ? Appearance::dark : Appearance::light;
        break;
    case AppearanceMode::light:
        next = Appearance::light;
        break;
    case AppearanceMode::dark:
        next = Appearance::dark;
        break;
    }
    // Going from system with PreferDark to dark yields dark both times, so nothing is published.
    if (next == m_appearance)
        return;
    m_appearance = next;
    effective = next;
    Q_EMIT appearanceChanged(next);
}

} // namespace kerplin
