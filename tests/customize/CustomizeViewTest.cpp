/*
 * Drives the whole customize page through ViewFixture. Only the active tab's child exists, showing
 * the page marks the pet picker as seen, and the tab bar switches halves both by mouse and by
 * accessibility press. The new-decoration dot is placed and cleared, and the back button raises
 * backRequested. The last test mounts the page in a popover root, lets animations finish on the
 * virtual scheduler, switches appearance and counts colours in a grab, saving each screenshot when
 * asked. Decorations come from the catalog shipped in the source bundle.
 */
#include "customize/CustomizeView.h"

#include "BundleFonts.h"
#include "CustomizeFixture.h"
#include "PopoverFixture.h"
#include "TestMain.h"
#include "UiFixture.h"
#include "core/DecorationCatalog.h"
#include "customize/CustomizeTabBar.h"
#include "customize/CustomizeTabButton.h"
#include "customize/DecorationCarousel.h"
#include "customize/PetChooser.h"
#include "popover/navigation/PopoverView.h"
#include "ui/BackButton.h"
#include "ui/BackHeader.h"
#include "ui/Palette.h"

#include <QAccessible>
#include <QDir>

#include <memory>

using namespace kerplin;
using namespace kerplin::test;

// Lets the data-driven tests put these enums in QTest columns.
Q_DECLARE_METATYPE(Appearance)
Q_DECLARE_METATYPE(CustomizeTab)

namespace {

// Loaded afresh on each call from the source bundle's Decorations folder.
QList<Decoration> shippedCatalog()
{
    return DecorationCatalog::load(QUrl::fromLocalFile(QStringLiteral(KERPLIN_SOURCE_BUNDLE "/Decorations")));
}

struct ViewFixture : CustomizeFixture
{
    // Wires the sound to the fixture's recorder and counts back requests. The width is the popover
    // page width, and the height is what the page asks for at that width.
    std::unique_ptr<CustomizeView> make(CustomizeTab tab, QList<Decoration> catalog = shippedCatalog())
    {
        auto view = std::make_unique<CustomizeView>(
            CustomizeView::Services {state, sound(), std::move(catalog), scheduler, clock}, tab);
        QObject::connect(view.get(), &CustomizeView::backRequested, [this] { ++backs; });
        view->resize(PopoverView::pageWidth, view->heightForWidth(PopoverView::pageWidth));
        return view;
    }
    int backs = 0;
};
} // namespace

// The customize page as a whole: what opening it records, switching its halves, the back
// button, and its looks in the popover in both appearances.
class CustomizeViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        registerBundleFonts();
        // Without a shipped catalog, the decoration-tab checks would run over nothing.
        QVERIFY(!shippedCatalog().isEmpty());
    }

    void openingOnEitherTabRecordsThePetPickerAsSeen_data()
    {
        QTest::addColumn<CustomizeTab>("tab");
        QTest::newRow("pet") << CustomizeTab::pet;
        QTest::newRow("decoration") << CustomizeTab::decoration;
    }
    void openingOnEitherTabRecordsThePetPickerAsSeen()
    {
        QFETCH(CustomizeTab, tab);
        ViewFixture f;
        auto view = f.make(tab);
        // The seen flag is set on showing the page, not on building it.
        QCOMPARE(f.state.hasSeenPetPicker(), false);
        view->show();
        QCOMPARE(f.state.hasSeenPetPicker(), true);
        QCOMPARE(view->petChooser() != nullptr, tab == CustomizeTab::pet);
        QCOMPARE(view->carousel() != nullptr, tab == CustomizeTab::decoration);
    }

    void theFirstTabFollowsTheNewDecorationFlag()
    {
        ViewFixture f;
        QCOMPARE(CustomizeView::firstTab(f.state), CustomizeTab::pet);
        f.state.hasNewDecoration = true;
        QCOMPARE(CustomizeView::firstTab(f.state), CustomizeTab::decoration);
    }

    void theNewDecorationDotSitsThreePointsInFromTheCorner()
    {
        ViewFixture f;
        f.state.hasNewDecoration = true;
        auto view = f.make(CustomizeTab::pet);
        view->show();
        CustomizeTabButton* decorations = view->tabBar()->button(CustomizeTab::decoration);
        const QImage image = decorations->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // One pixel per point, so the column arithmetic below counts points.
        QCOMPARE(image.width(), decorations->width());
        const QColor dot = Palette::working().current(decorations);
        // The dot's colour in a column, anywhere in the top rows where the dot sits.
        const auto dotIn = [&](int x) {
            // A pixel counts when it is mostly opaque and within 40 of the dot colour in each
            // channel, so blended rim pixels still match.
            for (int y = 0; y < 10; ++y) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() > 200 && qAbs(c.red() - dot.red()) < 40 && qAbs(c.green() - dot.green()) < 40
                    && qAbs(c.blue() - dot.blue()) < 40)
                    return true;
            }
            return false;
        };
        // The 6-point dot ends 3 points before the trailing edge.
        QVERIFY(dotIn(image.width() - 4));
        // A 6-point dot ending 3 points from the edge covers columns width-9 to width-4: width-4
        // and width-8 hold it, while width-3 and width-10 don't.
        QVERIFY(!dotIn(image.width() - 3));
        QVERIFY(dotIn(image.width() - 3 - 5));
        QVERIFY(!dotIn(image.width() - 3 - 7));
    }

    void theTabsSwitchHalvesAndTheDotFollowsTheFlag()
    {
        ViewFixture f;
        f.state.hasNewDecoration = true;
        auto view = f.make(CustomizeTab::pet);
        view->show();
        CustomizeTabButton* decorations = view->tabBar()->button(CustomizeTab::decoration);
        // Before any switch the dot shows, and the accessible name carries the new-decoration note
        // while the tooltip stays the plain tab name.
        QVERIFY(decorations->hasDot());
        QCOMPARE(decorations->accessibleName(), QStringLiteral("장식, 새 장식 있음"));
        QCOMPARE(decorations->toolTip(), QStringLiteral("장식"));
        QVERIFY(view->tabBar()->button(CustomizeTab::pet)->isSelected());

        QTest::mouseClick(decorations, Qt::LeftButton);
        // The switch may land after the click returns, hence QTRY.
        QTRY_VERIFY(view->carousel());
        QVERIFY(!view->petChooser());
        QVERIFY(view->carousel()->isVisible());
        // The carousel cleared the flag on coming on screen; the new bar's dot went with it.
        QCOMPARE(f.state.hasNewDecoration(), false);
        QVERIFY(!view->tabBar()->button(CustomizeTab::decoration)->hasDot());
        QVERIFY(view->tabBar()->button(CustomizeTab::decoration)->isSelected());

        // Back on the pet tab, the chooser starts afresh.
        QTest::mouseClick(view->tabBar()->button(CustomizeTab::pet), Qt::LeftButton);
        QTRY_VERIFY(view->petChooser());
        QCOMPARE(view->petChooser()->model().preview(), std::nullopt);

        QTest::mouseClick(view->header()->backButton(), Qt::LeftButton);
        // One click gives one backRequested, after two tab switches.
        QCOMPARE(f.backs, 1);
    }

    // A tab is a page tab for accessibility; its press switches halves as a click does and
    // nothing toggles it apart from the page.
    void aTabsAccessiblePressSwitchesHalves()
    {
        ViewFixture f;
        auto view = f.make(CustomizeTab::pet);
        view->show();
        QAccessibleInterface* node
            = QAccessible::queryAccessibleInterface(view->tabBar()->button(CustomizeTab::decoration));
        QVERIFY(node && node->actionInterface());
        QCOMPARE(node->role(), QAccessible::PageTab);
        QVERIFY(!node->state().selected);
        // Press must be the first action offered, and no toggle action is offered at all.
        QCOMPARE(node->actionInterface()->actionNames().first(), QAccessibleActionInterface::pressAction());
        QVERIFY(!node->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(view->carousel());
        QVERIFY(view->tabBar()->button(CustomizeTab::decoration)->isSelected());
        // After the press, both the widget and a fresh accessible interface report the tab as
        // selected.
        QVERIFY(QAccessible::queryAccessibleInterface(view->tabBar()->button(CustomizeTab::decoration))
                    ->state()
                    .selected);
    }

    void thePageInThePopoverTakesEachAppearancesColours_data()
    {
        QTest::addColumn<CustomizeTab>("tab");
        QTest::addColumn<Appearance>("appearance");
        QTest::newRow("pet, light") << CustomizeTab::pet << Appearance::light;
        QTest::newRow("pet, dark") << CustomizeTab::pet << Appearance::dark;
        QTest::newRow("decoration, light") << CustomizeTab::decoration << Appearance::light;
        QTest::newRow("decoration, dark") << CustomizeTab::decoration << Appearance::dark;
    }
    void thePageInThePopoverTakesEachAppearancesColours()
    {
        QFETCH(CustomizeTab, tab);
        QFETCH(Appearance, appearance);
        ViewFixture f;
        // A chosen kind and a worn, owned beanie give both halves something to draw; the dot is
        // set only when the pet tab is shown.
        f.state.petKind = PetKind::hobbang;
        f.state.ownedDecorationIDs = QSet<QString> {QStringLiteral("winter-beanie")};
        f.state.wornDecorationID = QStringLiteral("winter-beanie");
        f.state.hasNewDecoration = tab == CustomizeTab::pet;
        PopoverFixture popover;
        // Starts light and switches to the tested appearance only after the page has settled, so
        // the colours must follow a live change.
        popover.appearance.setMode(AppearanceMode::light);
        std::unique_ptr<PopoverView> root(popover.makeRoot());
        auto view = f.make(tab);
        // Released so the unique_ptr does not also delete the page now placed in the root.
        CustomizeView* page = view.release();
        root->setPage(PopoverPage::customize, page);
        root->setSignedInPage(PopoverPage::customize);
        root->finishSliding();
        root->show();
        QCoreApplication::processEvents();
        if (tab == CustomizeTab::pet)
            page->petChooser()->model().lookAt(PetKind::butter);
        // Let the fades, the bounce and the snow run their course.
        f.scheduler.advanceSeconds(3);
        // Sized after the animations, to the height the settled popover asks for.
        root->resize(PopoverView::frameWidth, root->idealHeight());
        popover.appearance.setMode(
            appearance == Appearance::dark ? AppearanceMode::dark : AppearanceMode::light);
        QCoreApplication::processEvents();

        const QImage image = root->grab().toImage();
        const QString folder = qEnvironmentVariable("KERPLIN_SCREENSHOT_DIR");
        // Screenshots are written only when the variable names a folder.
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            image.save(QDir(folder).filePath(QStringLiteral("customize-%1-%2.png")
                                                 .arg(tab == CustomizeTab::pet ? "pet" : "decoration",
                                                     appearance == Appearance::dark ? "dark" : "light")));
        }
        QWidget* stage = tab == CustomizeTab::pet ? page->petChooser()->stage() : page->carousel()->stage();
        const QRect area(stage->mapTo(root.get(), QPoint(0, 0)), stage->size());
        // More than half of the stage's pixels must be the stage colour for this appearance, and
        // the tab bar needs over 200 surface-coloured pixels.
        QVERIFY(count(image, area, Palette::stage().resolved(appearance)) > area.width() * area.height() / 2);
        const QRect bar(page->tabBar()->mapTo(root.get(), QPoint(0, 0)), page->tabBar()->size());
        QVERIFY(count(image, bar, Palette::surface().resolved(appearance)) > 200);
        // The selected tab's capsule takes the stage colour inside the bar.
        QWidget* selected = page->tabBar()->button(tab);
        const QRect capsule(selected->mapTo(root.get(), QPoint(0, 0)), selected->size());
        // Inset by 4 on each side so only the capsule's inside is counted.
        QVERIFY(count(image, capsule.adjusted(4, 4, -4, -4), Palette::stage().resolved(appearance)) > 100);
    }
};

KERPLIN_TEST(CustomizeViewTest)
#include "CustomizeViewTest.moc"
