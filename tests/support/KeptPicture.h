#pragma once

#include <QDir>
#include <QImage>
#include <QString>

namespace kerplin::test {

// With KERPLIN_SCREENSHOT_DIR set, keeps `image` there as `name`.png for a person to look at;
// without it, nothing is written.
inline void keepPicture(const QImage& image, const QString& name)
{
    const QString folder = qEnvironmentVariable("KERPLIN_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace kerplin::test
