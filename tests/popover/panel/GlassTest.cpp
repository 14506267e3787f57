/*
 * Checks that GlassBackground paints, for each appearance, the colours GlassStyle gives it. The
 * helper drawn renders a 360×200 glass offscreen, and over predicts expected pixels by blending
 * one colour onto another. Each data row pairs an appearance with its body colour, sheen and edge
 * strength; the test checks those style values, then samples the body, sheen, edge and corners.
 */
#include "TestMain.h"
#include "popover/panel/GlassBackground.h"
#include "ui/GlassStyle.h"
#include "ui/Palette.h"

#include <QImage>

using namespace kerplin;

namespace {

QImage drawn(Appearance appearance)
{
    GlassBackground glass;
    glass.setAppearance(appearance);
    glass.resize(360, 200);
    // Starting from transparent lets the cut corners read as alpha 0 instead of leftover pixels.
    QImage image(glass.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    glass.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QColor over(const QColor& top, double opacity, const QColor& bottom)
{
    // Each channel is rounded separately; white (255) at 0.55 over black gives 140.25, so 140.
    const auto mix = [&](int t, int b) { return int(std::lround(t * opacity + b * (1 - opacity))); };
    return QColor(
        mix(top.red(), bottom.red()), mix(top.green(), bottom.green()), mix(top.blue(), bottom.blue()));
}

bool near(QRgb actual, const QColor& expected)
{
    // The tolerance of 2 per channel absorbs rounding differences between this blend and the
    // painter's, while alpha must be exactly opaque.
    return qAbs(qRed(actual) - expected.red()) <= 2 && qAbs(qGreen(actual) - expected.green()) <= 2
        && qAbs(qBlue(actual) - expected.blue()) <= 2 && qAlpha(actual) == 255;
}

int brightness(QRgb c)
{
    return qRed(c) + qGreen(c) + qBlue(c);
}

} // namespace

// The glass as drawn: an opaque tinted base, the sheen, the edge, the rounded outline.
class GlassTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void drawsTheAppearancesGlass_data()
    {
        QTest::addColumn<Appearance>("appearance");
        QTest::addColumn<QColor>("body");
        QTest::addColumn<double>("sheen");
        QTest::addColumn<double>("edge");
        const QColor lightBase = Palette::background().resolved(Appearance::light);
        const QColor darkBase = Palette::background().resolved(Appearance::dark);
        QTest::newRow("light") << Appearance::light << over(Palette::glassWarm(), 0.55, lightBase) << 0.15
                               << 0.8;
        QTest::newRow("dark") << Appearance::dark << darkBase << 0.04 << 0.12;
    }
    void drawsTheAppearancesGlass()
    {
        QFETCH(Appearance, appearance);
        QFETCH(QColor, body);
        QFETCH(double, sheen);
        QFETCH(double, edge);
        const GlassStyle style = GlassStyle::current(appearance);
        QCOMPARE(style.tintOpacity, 0.55);
        QCOMPARE(style.sheen, sheen);
        QCOMPARE(style.edge, edge);

        const QImage image = drawn(appearance);
        // Below the sheen (it ends at 45 % of the height) the body shows plain and opaque.
        QVERIFY2(near(image.pixel(180, 120), body), qPrintable(QColor(image.pixel(180, 120)).name()));
        // The sheen lightens the top, and most at the top.
        QVERIFY(brightness(image.pixel(180, 10)) > brightness(image.pixel(180, 60)));
        QVERIFY(brightness(image.pixel(180, 60)) >= brightness(image.pixel(180, 120)));
        // The sheen is expected to fade linearly to nothing at row 90 (45 % of 200); row 10's
        // centre is 10.5, so light expects 0.15 × (1 − 10.5/90) ≈ 0.13 of white.
        QVERIFY(near(image.pixel(180, 10), over(Qt::white, sheen * (1 - 10.5 / 90), body)));
        // The white edge lies inside the outline, one pixel wide.
        QVERIFY(near(image.pixel(180, 199), over(Qt::white, edge, body)));
        QVERIFY(near(image.pixel(0, 100), over(Qt::white, edge, body)));
        // Column 1 showing plain body shows the edge is only column 0.
        QVERIFY(near(image.pixel(1, 120), body));
        // The corners are cut round.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(5, 5)), 0);
        QCOMPARE(qAlpha(image.pixel(359, 199)), 0);
        // Pixel (14, 14) is expected to be opaque, so the rounding stays near the corner.
        QCOMPARE(qAlpha(image.pixel(14, 14)), 255);
    }
};

KERPLIN_TEST(GlassTest)
#include "GlassTest.moc"
