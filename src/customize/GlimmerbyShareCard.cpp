#include "GlimmerbyShareCard.h"

#include "core/AppInfo.h"
#include "customize/CustomizeLogging.h"
#include "customize/GlimmerbyDates.h"
#include "customize/GlimmerbyStage.h"
#include "customize/StillPet.h"
#include "pet/PetSpriteLook.h"
#include "pixel/PixelLayer.h"
#include "ui/AppFont.h"
#include "ui/Font.h"
#include "ui/Palette.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace kerplin {

namespace {

constexpr int stageScale = 16;
constexpr int markScale = 3;

QFont cardFont(const QString& family, int pixels)
{
    QFont font(family);
    // Pixels, not points: the card is one pixel per point whatever the image's resolution.
    font.setPixelSize(pixels);
    return family == AppFont::mulmaruFamily ? Font::onWholePixels(font) : font;
}

QFont mulmaru(int pixels)
{
    return cardFont(AppFont::mulmaruFamily, pixels);
}

QFont chosun(int pixels)
{
    return cardFont(AppFont::chosunFamily, pixels);
}

int lineHeight(const QFont& font)
{
    return QFontMetrics(font).height();
}

// A rect of `height` centred vertically on the row `row`.
QRect centredIn(const QRect& row, int x, int width, int height)
{
    return QRect(x, row.top() + (row.height() - height) / 2, width, height);
}

} // namespace

QString GlimmerbyShareCard::webDomain()
{
    return AppInfo::siteURL().host();
}

GlimmerbyShareCard::Layout GlimmerbyShareCard::layout() const
{
    Layout l;
    const int left = Layout::padding;
    const int column = Layout::column;
    const int topHeight = std::max({16 * markScale, lineHeight(mulmaru(36)), lineHeight(chosun(30))});
    l.topRow = QRect(left, Layout::padding, column, topHeight);
    const int stageWidth = 936;
    l.stage = QRect(left + (column - stageWidth) / 2, l.topRow.bottom() + 1 + 140, stageWidth,
        GlimmerbyStage::heightFor(stageWidth));

    // One line, shrunk down to half its size before it is cut, by whole multiples of the pixel
    // font's own pixel so that its pixels stay whole.
    l.namesFont = mulmaru(72);
    for (int size = 72; size >= 36; size -= 12) {
        l.namesFont = mulmaru(size);
        if (QFontMetrics(l.namesFont).horizontalAdvance(namesLine()) <= column)
            break;
    }
    const int namesHeight = lineHeight(mulmaru(72));
    l.names = QRect(left, l.stage.bottom() + 1 + 72, column, namesHeight);
    l.featureTitle = QRect(left, l.names.bottom() + 1 + 14, column, lineHeight(chosun(34)));

    const int footerHeight = std::max(lineHeight(chosun(28)), lineHeight(mulmaru(36)));
    const int bottom = Layout::side - Layout::padding;
    l.footerRow = QRect(left, bottom - footerHeight, column, footerHeight);
    l.rule = QRect(left, l.footerRow.top() - 28 - 2, column, 2);
    return l;
}

QImage GlimmerbyShareCard::render() const
{
    const Layout l = layout();
    QImage image(Layout::side, Layout::side, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1.0);
    image.fill(Ink::paper());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // Top row: the mark and the product's name, the date at the far end.
    const QRect mark = centredIn(l.topRow, l.topRow.left(), 16 * markScale, 16 * markScale);
    {
        PetSpriteLook look;
        look.still = true;
        painter.save();
        painter.translate(mark.topLeft());
        PixelLayer::paint(painter, look.pixels(), markScale);
        painter.restore();
    }
    painter.setPen(Ink::title());
    painter.setFont(mulmaru(36));
    painter.drawText(QRect(mark.right() + 1 + 14, l.topRow.top(), l.topRow.width(), l.topRow.height()),
        Qt::AlignLeft | Qt::AlignVCenter, productName);
    painter.setPen(Ink::caption());
    painter.setFont(chosun(30));
    painter.drawText(l.topRow, Qt::AlignRight | Qt::AlignVCenter, glimmerby::longDate(date));

    // The stage, with its backdrop drawn at the card's one pixel per point.
    QPainterPath clip;
    clip.addRoundedRect(QRectF(l.stage), 40, 40);
    painter.save();
    painter.setClipPath(clip);
    // The light value of the stage colour: the card never follows the dark appearance.
    GlimmerbyStage::paintBackdrop(
        painter, backdrops, season, QRectF(l.stage), 1.0, Palette::stage().resolved(Appearance::light));
    const std::pair<PetKind, const std::optional<Decoration>*> pets[]
        = {{myPet, &myDecoration}, {friendPet, &friendDecoration}};
    for (int i = 0; i < 2; ++i) {
        const QRectF frame
            = GlimmerbyStage::petFrame(l.stage.width(), stageScale, i).translated(l.stage.topLeft());
        painter.save();
        painter.translate(frame.topLeft());
        StillPet::paint(painter, pets[i].first, *pets[i].second, stageScale);
        painter.restore();
    }
    painter.restore();
    painter.setPen(QPen(Ink::line(), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(l.stage), 40, 40);

    // The names and the feature's title.
    painter.setPen(Ink::title());
    painter.setFont(l.namesFont);
    const QString names = QFontMetrics(l.namesFont).elidedText(namesLine(), Qt::ElideRight, l.names.width());
    painter.drawText(l.names, Qt::AlignCenter, names);
    painter.setPen(Ink::subtext());
    painter.setFont(chosun(34));
    painter.drawText(l.featureTitle, Qt::AlignCenter, featureTitle);

    // Footer: a rule over the tagline and the web address.
    painter.fillRect(l.rule, Ink::line());
    painter.setPen(Ink::caption());
    painter.setFont(chosun(28));
    painter.drawText(l.footerRow, Qt::AlignLeft | Qt::AlignVCenter, tagline);
    painter.setPen(Ink::accent());
    painter.setFont(mulmaru(36));
    painter.drawText(l.footerRow, Qt::AlignRight | Qt::AlignVCenter, webDomain());
    painter.end();
    return image;
}

std::optional<QString> GlimmerbyShareCard::writePNG(const QString& folder) const
{
    const QImage image = render();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG")) {
        qCWarning(lcShare) << "the share card did not encode as PNG";
        return std::nullopt;
    }
    const QString path = folder + QLatin1Char('/') + glimmerby::shareFileName(date);
    // Written beside the card and renamed over it: a rename replaces whatever has the card's
    // name, a link too, and never writes through a link to somewhere else.
    QTemporaryFile file(folder + QStringLiteral("/.card-XXXXXX.png"));
    if (!file.open() || file.write(png) != png.size() || !file.flush() || ::fsync(file.handle()) != 0) {
        qCWarning(lcShare) << "could not write the share card into" << folder << ":" << file.errorString();
        return std::nullopt;
    }
    if (QFileInfo(path).isSymLink())
        qCWarning(lcShare) << "replacing a link in the share folder with the card:" << path;
    if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        qCWarning(lcShare) << "could not put the share card at" << path << ":" << qt_error_string(errno);
        return std::nullopt;
    }
    file.setAutoRemove(false);
    return path;
}

} // namespace kerplin
