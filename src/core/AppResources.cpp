/*
 * Finds the resource bundle folder once from the executable's directory and answers folder lookups
 * inside it. folderURL joins a plain name onto the stored bundle path and returns a local-file URL
 * only when that folder exists at the time of the call.
 */
#include "AppResources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace kerplin {

AppResources::AppResources(std::optional<QString> bundle)
    : m_bundle(std::move(bundle))
{ }

AppResources AppResources::located()
{
    return AppResources(locateBundle(QCoreApplication::applicationDirPath()));
}

std::optional<QString> AppResources::locateBundle(const QString& executableDir)
{
    const QDir dir(executableDir);
    const QString candidates[] = {
        dir.filePath(QStringLiteral("../share/kerplin/") + bundleName),
        dir.filePath(bundleName),
    };
    // Order matters: the first candidate that exists wins, returned as an absolute, cleaned path.
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isDir())
            return QDir::cleanPath(QFileInfo(candidate).absoluteFilePath());
    }
    return std::nullopt;
}

std::optional<QUrl> AppResources::folderURL(QStringView name) const
{
    // Only a plain folder name: nothing may reach outside the bundle.
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/'))
        return std::nullopt;
    if (!m_bundle)
        return std::nullopt;
    const QString folder = QDir(*m_bundle).filePath(name.toString());
    if (!QFileInfo(folder).isDir())
        return std::nullopt;
    return QUrl::fromLocalFile(folder);
}

} // namespace kerplin
