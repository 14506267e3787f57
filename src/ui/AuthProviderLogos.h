#pragma once

#include "model/AuthProvider.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QUrl>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QSvgRenderer;

namespace kerplin {

// One sign-in button's mark, drawn from its SVG file.
class ProviderLogo
{
public:
    ProviderLogo(std::shared_ptr<QSvgRenderer> renderer, bool isTemplate);

    // A template mark is drawn in the colour of the text beside it, whatever its file says.
    bool isTemplate() const { return m_isTemplate; }
    // The mark at `size` pixels on a transparent ground; a template mark in `textColor`.
    QImage image(QSize size, const QColor& textColor) const;

private:
    std::shared_ptr<QSvgRenderer> m_renderer;
    bool m_isTemplate;
};

// The marks of the sign-in buttons: "<provider>.svg" in the resource bundle's "Logos" folder.
// All are read on the first request for any and kept for the life of the owner; a missing or
// unreadable file is not looked for again. Main thread only.
class AuthProviderLogos
{
public:
    // Answers the "Logos" folder, or none.
    using FolderLookup = std::function<std::optional<QUrl>()>;

    explicit AuthProviderLogos(FolderLookup folder);

    // The provider's mark, or none when it could not be read.
    const std::optional<ProviderLogo>& logo(AuthProvider provider);

private:
    FolderLookup m_folder;
    std::optional<std::array<std::optional<ProviderLogo>, EnumCases<AuthProvider>::all.size()>> m_logos;
};

} // namespace kerplin
