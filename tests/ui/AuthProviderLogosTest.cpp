/*
 * Tests AuthProviderLogos, which takes a callback that finds the logo folder and hands back, per
 * provider, an optional logo that draws itself at a given size and colour. The shipped marks are
 * checked by their pixels: coverage keeps only fully opaque ones, so antialiased edges add neither
 * to the count nor to the colour set. The other tests feed the callback a temporary folder or
 * none, and count its calls to show that the folder is looked up once.
 */
#include "ui/AuthProviderLogos.h"

#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kerplin;

namespace {

const QString shippedLogos = QStringLiteral(KERPLIN_BUNDLE_SOURCE "/Logos");

// Wraps a path as the optional URL that the folder callback must return.
std::optional<QUrl> folder(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

// The straight colour of the pixels the mark covers, and how many there are.
struct Coverage
{
    QSet<QRgb> colours;
    int covered = 0;
};
Coverage coverage(const QImage& image)
{
    Coverage c;
    const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < straight.height(); ++y) {
        for (int x = 0; x < straight.width(); ++x) {
            const QRgb pixel = straight.pixel(x, y);
            // Only alpha 255 counts, so edge pixels blended by antialiasing never add stray
            // colours to the set.
            if (qAlpha(pixel) == 255) {
                ++c.covered;
                c.colours.insert(pixel);
            }
        }
    }
    return c;
}

} // namespace

class AuthProviderLogosTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shippedMarks()
    {
        AuthProviderLogos logos([] { return folder(shippedLogos); });
        const auto& google = logos.logo(AuthProvider::google);
        const auto& github = logos.logo(AuthProvider::github);
        QVERIFY(google);
        QVERIFY(github);
        // The Google mark is expected in its own colours, the GitHub mark tinted with the colour
        // passed to image().
        QCOMPARE(google->isTemplate(), false);
        QCOMPARE(github->isTemplate(), true);

        // The Google mark keeps its own four colours whatever the text's colour.
        const Coverage g = coverage(google->image(QSize(48, 48), Qt::black));
        // More than 300 of the 2304 pixels in the 48×48 square must be solid.
        QVERIFY(g.covered > 300);
        for (QRgb own : {0xffe04a3c, 0xfff2b705, 0xff2ea853, 0xff3d7fe6})
            QVERIFY2(g.colours.contains(own), qPrintable(QString::number(own, 16)));

        // The GitHub mark takes the text's colour, with its face cut out of the disc.
        const QColor text(10, 200, 30);
        const QImage drawn = github->image(QSize(48, 48), text);
        const Coverage h = coverage(drawn);
        // More than 600 of 2304: the disc covers far more of the square than the Google mark does.
        QVERIFY(h.covered > 600);
        // Exactly one colour among the opaque pixels, the unusual green asked for, so the mark is
        // tinted throughout.
        QCOMPARE(h.colours, QSet<QRgb>({text.rgba()}));
        // Just below the centre the face is cut out, fully transparent; at (24, 3) near the top
        // lies the disc's solid rim.
        QCOMPARE(qAlpha(drawn.pixel(24, 26)), 0);
        QCOMPARE(qAlpha(drawn.pixel(24, 3)), 255);
    }

    void readOnceAndNeverRetried()
    {
        QTemporaryDir dir;
        // A valid Google file beside a GitHub file that is not SVG, so one logo loads and the
        // other fails.
        QVERIFY(QFile::copy(shippedLogos + "/google.svg", dir.filePath("google.svg")));
        QFile broken(dir.filePath("github.svg"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();

        int lookups = 0;
        // Counts the folder callback's runs; it must run once however many logos are asked for.
        AuthProviderLogos logos([&] {
            ++lookups;
            return folder(dir.path());
        });
        QVERIFY(logos.logo(AuthProvider::google));
        QVERIFY(!logos.logo(AuthProvider::github));

        // Mending or removing the files later changes nothing for this process.
        QVERIFY(QFile::remove(dir.filePath("github.svg")));
        QVERIFY(QFile::copy(shippedLogos + "/github.svg", dir.filePath("github.svg")));
        QVERIFY(QFile::remove(dir.filePath("google.svg")));
        QVERIFY(logos.logo(AuthProvider::google));
        QVERIFY(!logos.logo(AuthProvider::github));
        QCOMPARE(lookups, 1);
    }

    void noFolderNoLogos()
    {
        // An empty optional stands for no folder found: every provider then has no logo.
        AuthProviderLogos logos([] { return std::optional<QUrl>(); });
        QVERIFY(!logos.logo(AuthProvider::google));
        QVERIFY(!logos.logo(AuthProvider::github));
    }
};

KERPLIN_TEST(AuthProviderLogosTest)
#include "AuthProviderLogosTest.moc"
