/*
 * Tests BackHeader, a row of a back square and a title, and PressedButtonStyle, which shrinks a
 * held button. HeaderFixture builds a header 300 pixels wide, counts its backPressed signals, and
 * sets ink as its window text colour after polishing, so the colour matches the appearance in
 * force. Pixel checks either grab the header onto a transparent ground or take the window's own
 * screen pixels, then measure bounding boxes of drawn pixels. The press test drives time with a
 * virtual clock and scheduler, so each scale read after an advance is exact rather than tied to
 * wall time.
 */
#include "ui/BackHeader.h"

#include "BundleFonts.h"
#include "TestMain.h"
#include "UiFixture.h"
#include "VirtualClock.h"
#include "VirtualScheduler.h"
#include "ui/BackButton.h"
#include "ui/Font.h"
#include "ui/LineText.h"
#include "ui/Palette.h"
#include "ui/PlainTextButton.h"
#include "ui/PressedButtonStyle.h"

#include <QGraphicsOpacityEffect>
#include <QLayout>
#include <QTest>

using namespace kerplin;
using namespace kerplin::test;
using namespace std::chrono_literals;

namespace {
// A page width of header, inked as the popover inks its pages.
struct HeaderFixture
{
    explicit HeaderFixture(const QString& title)
        : header(title)
    {
        // The lambda holds this, so the fixture must stay where it was built while the header
        // lives.
        QObject::connect(&header, &BackHeader::backPressed, [this] { ++backs; });
        // Polished, the header is in the test's appearance.
        header.ensurePolished();
        QPalette inked = header.palette();
        inked.setColor(QPalette::WindowText, Palette::ink().current(&header));
        header.setPalette(inked);
        // Sized, shown and laid out before any click or grab, so the back square and title already
        // have their final geometry.
        header.resize(300, header.sizeHint().height());
        header.show();
        header.layout()->activate();
    }
    int backs = 0;
    BackHeader header;
};

// The drawn area's bounding box: pixels that are not transparent.
QRect inkedBox(const QImage& image)
{
    // Starts as a null QRect; uniting each 1×1 pixel rect grows it, and it stays null if nothing
    // is drawn.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > 0)
                box |= QRect(x, y, 1, 1);
    return box;
}
// The bounding box of the pixels clearly darker than `ground`.
QRect drawnBox(const QImage& image, QRgb ground)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(ground) - qGray(image.pixel(x, y)) > 80)
                box |= QRect(x, y, 1, 1);
    return box;
}
} // namespace

// The back row of the sub-pages, and the press style of large buttons.
class BackHeaderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Registers the bundled fonts once, so titles measure and draw in the real font.
    void initTestCase() { registerBundleFonts(); }

    void theWholeSquareGoesBack_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::newRow("top left") << QPoint(0, 0);
        // The four corners and the centre of the 32×32 square; 31 is the last pixel inside it.
        QTest::newRow("top right") << QPoint(31, 0);
        QTest::newRow("bottom left") << QPoint(0, 31);
        QTest::newRow("bottom right") << QPoint(31, 31);
        QTest::newRow("centre") << QPoint(16, 16);
    }

    void theWholeSquareGoesBack()
    {
        QFETCH(QPoint, at);
        HeaderFixture f(QStringLiteral("꾸미기"));
        QTest::mouseClick(f.header.backButton(), Qt::LeftButton, {}, at);
        QCOMPARE(f.backs, 1);
        // Off the square, on the title: nothing.
        QTest::mouseClick(&f.header, Qt::LeftButton, {}, f.header.title()->geometry().center());
        QCOMPARE(f.backs, 1);
    }

    void theRowStartsAtTheLeadingEdge_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("title") << QStringLiteral("친구 초대");
        // With no title the back square must still sit at the leading edge and the row keep its
        // 32-pixel height.
        QTest::newRow("empty") << QString();
    }

    void theRowStartsAtTheLeadingEdge()
    {
        QFETCH(QString, title);
        HeaderFixture f(title);
        BackButton* back = f.header.backButton();
        QCOMPARE(back->geometry(), QRect(0, 0, 32, 32));
        QCOMPARE(f.header.height(), 32);
        QCOMPARE(back->toolTip(), QStringLiteral("뒤로"));
        QCOMPARE(back->accessibleName(), QStringLiteral("뒤로"));
        LineText* text = f.header.title();
        QCOMPARE(text->text(), title);
        QCOMPARE(text->font(), Font::mulmaru());
        // Compares addresses: the title must hold the Palette::title colour object itself, not a
        // copy resolved for one appearance.
        QCOMPARE(&text->color(), &Palette::title());
        if (!title.isEmpty())
            QCOMPARE(text->x(), 32 + BackHeader::spacing);
    }

    void theChevronAndTitleTakeEachAppearancesColours_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void theChevronAndTitleTakeEachAppearancesColours()
    {
        QFETCH(bool, dark);
        const Appearance appearance = dark ? Appearance::dark : Appearance::light;
        // Set before the header exists, so its polish picks this appearance up.
        AppearanceFixture look(appearance);
        HeaderFixture f(QStringLiteral("오늘의 글리머비"));
        const QImage image = grabbed(f.header);
        // The grab cropped to the back square, then the box of its non-transparent pixels: the
        // chevron.
        const QRect chevron = inkedBox(image.copy(f.header.backButton()->geometry()));
        // A small chevron in the middle of the square.
        QVERIFY(chevron.width() >= 6 && chevron.width() <= 10);
        QVERIFY(chevron.height() >= 11 && chevron.height() <= 16);
        // Centred vertically within a pixel of 16, the middle of the 32-pixel square.
        QVERIFY(std::abs(chevron.center().y() - 16) <= 1);
        // A tolerance of 4 per channel lets nearly-ink antialiased pixels count; more than 6 shows
        // the chevron is drawn in this appearance's ink.
        QVERIFY(count(image, f.header.backButton()->geometry(), Palette::ink().resolved(appearance), 4) > 6);
        QVERIFY(count(image, f.header.title()->geometry(), Palette::title().resolved(appearance), 4) > 20);
        // Saved only when KERPLIN_SCREENSHOT_DIR is set, laid on the page's background with an
        // 8-pixel margin.
        keepShot(onGround(image, Palette::background().resolved(appearance)),
            dark ? QStringLiteral("header-dark") : QStringLiteral("header-light"));
    }

    void aHeldButtonShrinksAndGrowsBackEasedOut()
    {
        VirtualClock clock;
        VirtualScheduler scheduler(&clock);
        QWidget window;
        window.resize(200, 80);
        auto* button
            = new PlainTextButton(QStringLiteral("꾹 누르기"), Font::mulmaru(), Palette::ink(), &window);
        button->setGeometry(20, 10, 160, 60);
        // Given the virtual clock and scheduler, the animation moves only when scheduler.advance
        // is called.
        auto* style = new PressedButtonStyle(button, clock, scheduler);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(style->scale(), 1.0);
        // The rest picture comes from the window's own pixels, so any scale the button is drawn at
        // shows as the screen gets it.
        const QImage rest = onScreen(window);

        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(1, 1));
        // The press starts the animation, but no time has passed, so the scale is still 1.
        QCOMPARE(style->scale(), 1.0);
        QVERIFY(style->isAnimating());
        scheduler.advance(40ms);
        const double halfway = style->scale();
        // Eased out: more than half the way after half the time.
        QVERIFY(halfway < 1.0 - 0.5 * 0.03 && halfway > 0.97);
        // 40 + 48 = 88 ms in all, enough for the scale to settle exactly at 0.97 and the animation
        // to stop.
        scheduler.advance(48ms);
        QCOMPARE(style->scale(), 0.97);
        QVERIFY(!style->isAnimating());

        // Drawn smaller about the centre while held, in the window's own pixels.
        const QRgb ground = rest.pixel(0, 0);
        const QRect pressed = drawnBox(onScreen(window), ground);
        const QRect released = drawnBox(rest, ground);
        QVERIFY(pressed.width() < released.width());
        // Narrower yet centred within a pixel: the button shrinks about its centre.
        QVERIFY(std::abs(pressed.center().x() - released.center().x()) <= 1);
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(1, 1));
        scheduler.advance(100ms);
        QCOMPARE(style->scale(), 1.0);
        // After release and 100 ms the window must match the rest picture pixel for pixel.
        QCOMPARE(onScreen(window), rest);

        // A press let go halfway turns back from where it stands.
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(1, 1));
        scheduler.advance(32ms);
        const double partway = style->scale();
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(1, 1));
        // Release does not jump; the scale stays where the press left it and grows back from
        // there.
        QCOMPARE(style->scale(), partway);
        // 96 ms from where the release began must be enough to return all the way to 1.
        scheduler.advance(80ms + 16ms);
        QCOMPARE(style->scale(), 1.0);
    }

    // A page sliding in fades as a whole: a pressable button in it still draws.
    void aPressableButtonDrawsInsideAFadingPage_data()
    {
        QTest::addColumn<double>("pageOpacity");
        QTest::newRow("at rest") << 1.0;
        QTest::newRow("sliding") << 0.6;
    }
    void aPressableButtonDrawsInsideAFadingPage()
    {
        QFETCH(double, pageOpacity);
        QWidget host;
        auto* page = new QWidget(&host);
        auto* button
            = new PlainTextButton(QStringLiteral("꾹 누르기"), Font::mulmaru(), Palette::ink(), page);
        button->resize(160, 60);
        // Built with the button alone; only the drawing is checked here, no animation is driven.
        new PressedButtonStyle(button);
        page->resize(160, 60);
        host.resize(160, 60);
        auto* fade = new QGraphicsOpacityEffect;
        fade->setOpacity(pageOpacity);
        page->setGraphicsEffect(fade);
        // host.grab draws the page through its opacity effect, so the button is seen as a fading
        // page shows it.
        const QImage image = host.grab().toImage();
        const QRgb ground = image.pixel(0, 0);
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                drawn += image.pixel(x, y) != ground;
        QVERIFY2(drawn > 50, qPrintable(QString::number(drawn)));
    }
};

KERPLIN_TEST(BackHeaderTest)
#include "BackHeaderTest.moc"
