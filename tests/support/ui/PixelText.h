#pragma once

#include "ui/AppFont.h"
#include "ui/LineText.h"
#include "ui/TextBlock.h"
#include "ui/WrappedText.h"

#include <QAbstractButton>
#include <QColor>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QTextLayout>
#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>

namespace kerplin::test {

// Pixel text as a page draws it, checked against the same text drawn with each glyph on a whole
// pixel: a pixel font drawn there is all ink or all ground, while a line or a glyph placed at a
// fraction of a pixel smears its columns into half-tones.
namespace pixeltext {

// The coverage of `text` in `font` drawn at a whole-pixel origin with every glyph moved to the
// whole pixel nearest to where the layout puts it: 255 on ink, 0 on ground. The picture has the
// device pixel ratio `ratio`.
inline QImage wholePixelMask(const QString& text, const QFont& font, qreal ratio = 1)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    const QSize size(int(std::ceil(line.naturalTextWidth())) + 8, int(std::ceil(line.height())) + 8);
    QImage mask(size * ratio, QImage::Format_ARGB32_Premultiplied);
    mask.setDevicePixelRatio(ratio);
    mask.fill(Qt::transparent);
    QPainter painter(&mask);
    painter.setPen(Qt::black);
    for (QGlyphRun run : layout.glyphRuns()) {
        QList<QPointF> positions = run.positions();
        for (QPointF& p : positions)
            p = QPointF(std::round(p.x() * ratio) / ratio, std::round(p.y() * ratio) / ratio);
        run.setPositions(positions);
        painter.drawGlyphRun(QPointF(4, 4), run);
    }
    painter.end();
    return mask;
}

inline int distance(QRgb a, QRgb b)
{
    return std::max(
        {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// The colour most pixels of `area` have (the ground), and the one most of the others have (the
// ink of the text standing on it).
inline std::pair<QRgb, QRgb> groundAndInk(const QImage& picture, const QRect& area)
{
    QHash<QRgb, int> seen;
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++seen[picture.pixel(x, y) | 0xff000000];
    QRgb ground = 0;
    int most = -1;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        if (it.value() > most)
            most = it.value(), ground = it.key();
    QRgb ink = 0;
    most = -1;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        if (distance(it.key(), ground) > 48 && it.value() > most)
            most = it.value(), ink = it.key();
    return {ground, ink};
}

// Whether `picture` shows `mask` somewhere in `area` at a whole-pixel offset: its ink pixels all
// in one colour (the text's) and the rest of its box on the area's ground.
inline bool showsWhole(const QImage& picture, const QRect& area, const QImage& mask)
{
    const QRgb ground = groundAndInk(picture, area).first;
    QRect box;
    QPoint firstInk(-1, -1);
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if (qAlpha(mask.pixel(x, y)) > 0) {
                box |= QRect(x, y, 1, 1);
                if (firstInk.x() < 0 && qAlpha(mask.pixel(x, y)) == 255)
                    firstInk = QPoint(x, y);
            }
    if (box.isEmpty() || firstInk.x() < 0)
        return false;
    const QRect search = area.intersected(picture.rect());
    for (int oy = search.top() - box.top(); oy + box.bottom() <= search.bottom(); ++oy) {
        for (int ox = search.left() - box.left(); ox + box.right() <= search.right(); ++ox) {
            const QRgb ink = picture.pixel(ox + firstInk.x(), oy + firstInk.y());
            const int span = distance(ground, ink);
            if (span < 48)
                continue;
            bool same = true;
            for (int y = box.top(); same && y <= box.bottom(); ++y) {
                for (int x = box.left(); same && x <= box.right(); ++x) {
                    const int cover = qAlpha(mask.pixel(x, y));
                    const QRgb shown = picture.pixel(ox + x, oy + y);
                    if (cover == 255)
                        same = distance(shown, ink) <= 6;
                    else if (cover == 0)
                        same = distance(shown, ground) <= std::max(8, span / 8);
                }
            }
            if (same)
                return true;
        }
    }
    return false;
}

// Of the pixels of `area` that differ from its ground, the share that lies between the ground
// and the ink (neither within a tenth of the way of either).
inline double halfToneShare(const QImage& picture, const QRect& area)
{
    const auto [ground, ink] = groundAndInk(picture, area);
    const int span = std::max(1, distance(ground, ink));
    int inked = 0;
    int half = 0;
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb p = picture.pixel(x, y);
            const int fromGround = distance(p, ground);
            if (fromGround * 10 <= span)
                continue;
            ++inked;
            half += distance(p, ink) * 10 > span;
        }
    }
    return inked ? double(half) / inked : 0;
}

// The one line of text `widget` draws: a text's shown line, a button's title.
inline QString lineOf(QWidget* widget)
{
    if (auto* line = qobject_cast<LineText*>(widget))
        return line->shownText();
    if (auto* wrapped = qobject_cast<WrappedText*>(widget);
        wrapped && wrapped->lineCount(wrapped->width()) > 1)
        return {};
    QString text;
    if (auto* block = qobject_cast<TextBlock*>(widget))
        text = block->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        text = button->text();
    return text.contains(u'\n') ? QString() : text;
}

// The widgets under `root` that draw one line of text in the pixel font, shown, with that line.
inline QList<std::pair<QWidget*, QString>> pixelTexts(QWidget* root)
{
    QList<std::pair<QWidget*, QString>> found;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->font().family() != AppFont::mulmaruFamily)
            continue;
        const QString text = lineOf(w);
        if (!text.isEmpty())
            found.append({w, text});
    }
    return found;
}

} // namespace pixeltext

} // namespace kerplin::test
