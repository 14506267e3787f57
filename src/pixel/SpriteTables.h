#pragma once

#include "model/PetKind.h"
#include "model/StatusIcon.h"
#include "pixel/PixelSprite.h"

#include <QMap>
#include <QStringList>

namespace kerplin {

// The constant artwork of one pet kind or status icon.
struct SpriteTable
{
    QMap<QString, QString> palette;
    QStringList rows;
};

const SpriteTable& spriteTable(PetKind kind);
const SpriteTable& spriteTable(StatusIcon icon);

// The pet's sprite: 16 x 16, eyes at (5, 8) and (10, 8), cheeks at (4, 9) and (11, 9).
inline PixelSprite petSprite(PetKind kind)
{
    const SpriteTable& table = spriteTable(kind);
    return PixelSprite(table.palette, table.rows);
}

// The icon's sprite, drawn without a face.
inline PixelSprite statusIconSprite(StatusIcon icon)
{
    const SpriteTable& table = spriteTable(icon);
    return PixelSprite(table.palette, table.rows);
}

} // namespace kerplin
