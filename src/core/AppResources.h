#pragma once

#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

namespace kerplin {

// The application's resource bundle, the folder "Kerplin_Kerplin.bundle" that carries fonts,
// decorations, logos, sounds and backdrops. It is found next to the executable once, on first
// use, and the outcome (also none) stays for the life of the process.
class AppResources
{
public:
    static inline const QString bundleName = QStringLiteral("Kerplin_Kerplin.bundle");

    // The bundle folder, or nothing when there is none.
    static std::optional<QString> bundle();
    // The top-level folder `name` of the bundle ("Fonts", "Decorations", ...), or nothing when
    // the bundle or that folder is missing. Every reader of the bundle goes through here.
    static std::optional<QUrl> folderURL(QStringView name);

    // Where the bundle is for an executable in `executableDir`: the installed copy in
    // ../share/kerplin first, then the one beside the executable (the build tree), so a build
    // never picks up a stale installed copy. Nothing when neither is a folder.
    static std::optional<QString> locateBundle(const QString& executableDir);

    // Makes `bundle` the bundle of this process in place of the lookup (for tests).
    static void useBundle(std::optional<QString> bundle);
};

} // namespace kerplin
