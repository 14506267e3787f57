#pragma once

#include "base/Published.h"
#include "model/Appearance.h"
#include "model/AppearanceMode.h"
#include "platform/DesktopSettings.h"

#include <QObject>

namespace kerplin {

// Decides the appearance the user wants: the desktop's colour scheme while the mode is
// "system" (dark only when the desktop prefers dark), otherwise the mode itself. A window that
// follows it carries the effective value itself (WindowAppearance); nothing reads it process-wide.
class AppearanceController : public QObject
{
    Q_OBJECT
public:
    explicit AppearanceController(DesktopSettings& desktop, QObject* parent = nullptr);
    ~AppearanceController() override;

    AppearanceMode mode() const { return m_mode; }
    void setMode(AppearanceMode mode);
    // Takes the mode from `setting` now and whenever it changes.
    void follow(Published<AppearanceMode>& setting);

    // The effective appearance; assigned when it changes. `appearance()` already holds the new
    // value while the assignment is delivered.
    Published<Appearance> effective {Appearance::light};
    Appearance appearance() const { return m_appearance; }

Q_SIGNALS:
    void appearanceChanged(Appearance appearance);

private:
    void update();

    DesktopColorScheme m_scheme = DesktopColorScheme::NoPreference;
    AppearanceMode m_mode = AppearanceMode::system;
    Appearance m_appearance = Appearance::light;
};

} // namespace kerplin
