#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace kerplin {

// Makes the bundle's fonts known to this process and maps the family names the views ask for
// ("Mulmaru", "ChosunGu") onto the families the shipped files declare, and puts tooltips, whose
// Hangul the pixel font may draw, on whole pixels. Runs once, right after
// the application object exists and before any window.
class AppFont
{
public:
    // Registers one font file; false when it could not be.
    using Registrar = std::function<bool(const QString& path)>;

    static inline const QString mulmaruFamily = QStringLiteral("Mulmaru");
    static inline const QString chosunFamily = QStringLiteral("ChosunGu");

    // Every direct .otf/.ttf entry of `folder` (the bundle's "Fonts" folder, handed in by the
    // launch; any case; sub-folders are not entered), in name order, through `registrar`.
    // Without a folder it logs the one line that says the system font is used.
    static void registerFonts(
        const std::optional<QUrl>& folder, const Registrar& registrar = registerApplicationFont);
    // The application font database's registration.
    static bool registerApplicationFont(const QString& path);
};

} // namespace kerplin
