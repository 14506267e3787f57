#include "AppResources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace kerplin {

namespace {

// Outer: whether the lookup ran; inner: its outcome.
std::optional<std::optional<QString>>& lookup()
{
    static std::optional<std::optional<QString>> bundle;
    return bundle;
}

} // namespace

std::optional<QString> AppResources::locateBundle(const QString& executableDir)
{
    const QDir dir(executableDir);
    const QString candidates[] = {
        dir.filePath(QStringLiteral("../share/kerplin/") + bundleName),
        dir.filePath(bundleName),
    };
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isDir())
            return QDir::cleanPath(QFileInfo(candidate).absoluteFilePath());
    }
    return std::nullopt;
}

std::optional<QString> AppResources::bundle()
{
    auto& found = lookup();
    if (!found)
        found = locateBundle(QCoreApplication::applicationDirPath());
    return *found;
}

std::optional<QUrl> AppResources::folderURL(QStringView name)
{
    // Only a plain folder name: nothing may reach outside the bundle.
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/'))
        return std::nullopt;
    const auto root = bundle();
    if (!root)
        return std::nullopt;
    const QString folder = QDir(*root).filePath(name.toString());
    if (!QFileInfo(folder).isDir())
        return std::nullopt;
    return QUrl::fromLocalFile(folder);
}

void AppResources::useBundle(std::optional<QString> bundle)
{
    lookup() = std::move(bundle);
}

} // namespace kerplin
