#pragma once

#include "PetPicture.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

namespace kerplin::test {

// The whole screen as the X server shows it, read back with ImageMagick's import; null when
// that fails.
inline QImage importedScreen()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("root.png"));
    if (QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file})
        != 0)
        return {};
    return QImage(file).convertToFormat(QImage::Format_ARGB32);
}

// The first cell of a medium choco pet whose panel's top-left corner is at `topLeft` that does
// not show in its colour on `shot` (at its centre), described; empty when all do.
inline QString petCellsProblem(const QImage& shot, QPoint topLeft)
{
    const PetPicture picture {PetSpriteLook {PetKind::choco}, 4, 128};
    const QPoint pet0 = topLeft + picture.petTopLeft();
    for (const auto& [cell, colour] : picture.cells().asKeyValueRange()) {
        const QColor got = shot.pixelColor(pet0 + QPoint(cell.first * 4 + 2, cell.second * 4 + 2));
        if (got != colour)
            return QStringLiteral("cell (%1, %2) is %3, not %4")
                .arg(cell.first)
                .arg(cell.second)
                .arg(got.name(), colour.name());
    }
    return {};
}

// What is wrong with the screen where the panel of a medium choco pet stands (`panel`, on the
// screen), or nothing when the pet's cells show in their colours and everything more than a
// cell away from the pet's square shows the background beside the panel. The good picture
// (`kept`, on the screen) is kept under $KERPLIN_SCREENSHOT_DIR as `saveAs` when that is set.
inline QString petPanelProblem(const QRect& panel, const QString& saveAs, const QRect& kept)
{
    const QImage shot = importedScreen();
    if (shot.isNull())
        return QStringLiteral("no screenshot");
    const QColor background = shot.pixelColor(panel.topLeft() - QPoint(20, 20));
    if (background == QColor(Qt::black))
        return QStringLiteral("the background beside the panel is black");

    const PetPicture picture {PetSpriteLook {PetKind::choco}, 4, 128};
    const QRect petSquare = QRect(picture.petTopLeft(), QSize(64, 64)).adjusted(-4, -4, 4, 4);
    for (int y = 0; y < panel.height(); ++y) {
        for (int x = 0; x < panel.width(); ++x) {
            const QColor got = shot.pixelColor(panel.topLeft() + QPoint(x, y));
            if (!petSquare.contains(x, y) && got != background)
                return QStringLiteral("(%1, %2) is %3, not the background %4")
                    .arg(x)
                    .arg(y)
                    .arg(got.name(), background.name());
        }
    }
    // The pet itself.
    if (QString problem = petCellsProblem(shot, panel.topLeft()); !problem.isEmpty())
        return problem;

    const QString folder = qEnvironmentVariable("KERPLIN_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        shot.copy(kept).save(QDir(folder).filePath(saveAs));
    }
    return {};
}

} // namespace kerplin::test
