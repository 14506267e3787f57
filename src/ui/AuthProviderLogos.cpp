/*
 * Reads each sign-in provider's SVG mark once and draws it into images on request; a template mark
 * is recoloured to the text beside it.
 */
#include "AuthProviderLogos.h"

#include <QDir>
#include <QPainter>
#include <QSvgRenderer>

namespace kerplin {

ProviderLogo::ProviderLogo(std::shared_ptr<QSvgRenderer> renderer, bool isTemplate)
    : m_renderer(std::move(renderer))
    , m_isTemplate(isTemplate)
{ }

QImage ProviderLogo::image(QSize size, const QColor& textColor) const
{
    // Premultiplied ARGB on a transparent fill, so the SourceIn step keeps only the mark's
    // coverage.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    m_renderer->render(&painter, QRectF(QPointF(0, 0), size));
    if (m_isTemplate) {
        // Keep the mark's shape and coverage, take the text's colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), textColor);
    }
    return image;
}

AuthProviderLogos::AuthProviderLogos(FolderLookup folder)
    : m_folder(std::move(folder))
{ }

const std::optional<ProviderLogo>& AuthProviderLogos::logo(AuthProvider provider)
{
    // The table is made before the folder is asked, so a missing folder or file leaves an empty
    // entry that later calls return without reading again.
    if (!m_logos) {
        m_logos.emplace();
        if (const std::optional<QUrl> folder = m_folder()) {
            const QDir dir(folder->toLocalFile());
            for (AuthProvider each : allCases<AuthProvider>()) {
                auto renderer
                    = std::make_shared<QSvgRenderer>(dir.filePath(rawValue(each) + QStringLiteral(".svg")));
                if (renderer->isValid())
                    (*m_logos)[std::size_t(each)].emplace(std::move(renderer), each == AuthProvider::github);
            }
        }
    }
    return (*m_logos)[std::size_t(provider)];
}

} // namespace kerplin
