#pragma once

#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

namespace kerplin {

// The application's resource bundle, the folder "Kerplin_Kerplin.bundle" that carries fonts,
// decorations, logos, sounds and backdrops. The launch finds it next to the executable once and
// hands it to what reads it; the outcome (also none) stays for the life of the process.
class AppResources
{
public:
    static inline const QString bundleName = QStringLiteral("Kerplin_Kerplin.bundle");

    // Over the bundle folder `bundle`; none: a process without a bundle.
    explicit AppResources(std::optional<QString> bundle = std::nullopt);
    // The running executable's bundle (see locateBundle); needs the application object.
    static AppResources located();

    // The bundle folder, or nothing when there is none.
    const std::optional<QString>& bundle() const { return m_bundle; }
    // The top-level folder `name` of the bundle ("Fonts", "Decorations", ...), or nothing when
    // the bundle or that folder is missing. Every reader of the bundle goes through here.
    std::optional<QUrl> folderURL(QStringView name) const;

    // Where the bundle is for an executable in `executableDir`: the installed copy in
    // ../share/kerplin first, then the one beside the executable (the build tree), so a build
    // never picks up a stale installed copy. Nothing when neither is a folder.
    static std::optional<QString> locateBundle(const QString& executableDir);

private:
    std::optional<QString> m_bundle;
};

} // namespace kerplin
