#pragma once

#include <QPoint>
#include <QSet>

#include <array>

namespace kerplin::test {

// Every cell a pet's face may paint, over all expressions: the eyes and cheeks of the plain
// face and the wider, raised and chevron eyes and moved cheeks of the others. The six pet kinds
// share these cells; the bodies start on row 4.
inline QSet<QPoint> petFaceCells()
{
    static const std::array<QPoint, 14> cells {{
        {5, 8}, {10, 8}, {4, 9}, {11, 9}, // plain eyes and cheeks
        {4, 8}, {11, 8}, // wide eyes
        {5, 7}, {10, 7}, // raised eyes
        {4, 7}, {11, 7}, // chevron tips
        {2, 9}, {3, 9}, {12, 9}, {13, 9}, // moved cheeks
    }};
    return QSet<QPoint>(cells.begin(), cells.end());
}

} // namespace kerplin::test
