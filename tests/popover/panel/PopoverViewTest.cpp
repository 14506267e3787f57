#include "popover/navigation/PopoverView.h"

#include "PopoverFixture.h"
#include "TestMain.h"
#include "popover/panel/GlassBackground.h"
#include "popover/panel/PageFadeLayer.h"
#include "ui/Font.h"
#include "ui/Palette.h"

#include <QLabel>
#include <QSignalSpy>

using namespace kerplin;
using namespace kerplin::test;
using namespace std::chrono_literals;

namespace {
// The last height the root announced, or -1.
int lastHeight(const QSignalSpy& spy)
{
    return spy.isEmpty() ? -1 : spy.last().first().toInt();
}
} // namespace

// The root: which page shows, the frame around it, and the slide between pages.
class PopoverViewTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void signedOutShowsTheSignInPageWhateverWasChosen()
    {
        PopoverFixture f(false);
        std::unique_ptr<PopoverView> root(f.makeRoot());
        QCOMPARE(root->currentPage(), PopoverPage::signIn);
        root->setSignedInPage(PopoverPage::customize);
        QCOMPARE(root->currentPage(), PopoverPage::signIn);

        // A page plugged in later takes the placeholder's place, and the frame its height.
        QSignalSpy height(root.get(), &PopoverView::idealHeightChanged);
        auto* signIn = new SizedPage(200);
        root->setPage(PopoverPage::signIn, signIn);
        QCOMPARE(root->page(PopoverPage::signIn), signIn);
        QTRY_COMPARE(lastHeight(height), 18 + 200 + 18);
        QVERIFY(signIn->isVisibleTo(root.get()));
        QCOMPARE(signIn->geometry(), QRect(18, 18, 324, 200));

        // Signing in (nothing on screen, so at once) shows the chosen page; signing out covers it.
        f.signedIn = true;
        QCOMPARE(root->currentPage(), PopoverPage::customize);
        QVERIFY(!root->isSliding());
        QVERIFY(!signIn->isVisibleTo(root.get()));
        QTRY_COMPARE(lastHeight(height), 36); // the empty placeholder
        f.signedIn = false;
        QCOMPARE(root->currentPage(), PopoverPage::signIn);
        root->setSignedInPage(PopoverPage::home);
        f.signedIn = true;
        QCOMPARE(root->currentPage(), PopoverPage::home);
    }

    void pagesSlideAndFadeWhileShown()
    {
        PopoverFixture f(false);
        std::unique_ptr<PopoverView> root(f.makeRoot());
        auto* signIn = new SizedPage(300);
        auto* home = new SizedPage(100);
        root->setPage(PopoverPage::signIn, signIn);
        root->setPage(PopoverPage::home, home);
        root->resize(360, 336);
        root->show();
        QSignalSpy height(root.get(), &PopoverView::idealHeightChanged);

        f.signedIn = true;
        QVERIFY(root->isSliding());
        QVERIFY(signIn->isVisible());
        QVERIFY(home->isVisible());
        // While both show, the frame keeps room for the taller one.
        QCOMPARE(root->idealHeight(), 336);
        // Both are drawn from pictures, halfway along and half faded; the live pages wait out of
        // sight, still shown.
        f.scheduler.advance(128ms);
        auto* fade = root->findChild<PageFadeLayer*>();
        QVERIFY(fade && fade->isVisible());
        QCOMPARE(fade->pictures().size(), size_t(2));
        for (const PageFadeLayer::Picture& picture : fade->pictures()) {
            QCOMPARE(picture.at, QPoint(18 - 8, 18));
            QVERIFY(qAbs(picture.opacity - 0.5) < 0.05);
        }
        QCOMPARE(fade->pictures()[0].pixmap.deviceIndependentSize().toSize(), QSize(324, 300));
        QCOMPARE(fade->pictures()[1].pixmap.deviceIndependentSize().toSize(), QSize(324, 100));
        QVERIFY(!root->rect().intersects(home->geometry()));
        QVERIFY(!root->rect().intersects(signIn->geometry()));

        f.scheduler.advance(128ms);
        QVERIFY(!root->isSliding());
        QVERIFY(!fade->isVisible());
        QVERIFY(!signIn->isVisible());
        QCOMPARE(home->geometry(), QRect(18, 18, 324, 100));
        QTRY_COMPARE(lastHeight(height), 136);
        QCOMPARE(f.scheduler.pendingCount(), 0);

        // A page that grows while shown takes the frame with it.
        home->setHeight(250);
        QTRY_COMPARE(lastHeight(height), 286);
        QCOMPARE(home->height(), 250);

        // Hiding the panel ends a slide at once.
        root->setSignedInPage(PopoverPage::invite);
        QVERIFY(root->isSliding());
        root->hide();
        QVERIFY(!root->isSliding());
        QVERIFY(!home->isVisibleTo(root.get()));
        QCOMPARE(f.scheduler.pendingCount(), 0);
    }

    void framesEveryPageInTheDefaultFontAndInk()
    {
        PopoverFixture f;
        std::unique_ptr<PopoverView> root(f.makeRoot());
        auto* label = new QLabel(QStringLiteral("Kerplin"));
        root->setPage(PopoverPage::home, label);
        QCOMPARE(root->width(), 360);
        QCOMPARE(label->font(), Font::chosun());
        QCOMPARE(label->palette().color(QPalette::WindowText), Palette::ink().resolved(Appearance::light));
        auto* glass = root->findChild<GlassBackground*>();
        QVERIFY(glass);
        QCOMPARE(glass->appearance(), Appearance::light);

        f.appearance.setMode(AppearanceMode::dark);
        QCOMPARE(label->palette().color(QPalette::WindowText), Palette::ink().resolved(Appearance::dark));
        QCOMPARE(glass->appearance(), Appearance::dark);
    }
};

KERPLIN_TEST(PopoverViewTest)
#include "PopoverViewTest.moc"
