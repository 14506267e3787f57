#include "FocusInLog.h"
#include "FriendStoreFixture.h"
#include "FriendsListFixture.h"
#include "TestMain.h"
#include "friends/views/FoldToggle.h"
#include "friends/views/FriendRow.h"
#include "friends/views/HiddenFriendRow.h"

#include <QApplication>

using namespace kerplin;
using namespace kerplin::test;

// The hidden section on a store fed by the local test service: each opening loads the hidden
// friends once, closing never does, and a failed load leaves the section open and empty.
class FriendsSectionServiceTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FriendStoreFixture> f;

    int hiddenLoads() const
    {
        int n = 0;
        for (const auto& request : f->service.requests())
            n += request.path == FriendStoreFixture::listRoute
                && request.query.queryItemValue(QStringLiteral("includeHidden")) == QStringLiteral("true");
        return n;
    }

private Q_SLOTS:
    void init()
    {
        registerBundleFonts();
        f = std::make_unique<FriendStoreFixture>();
        QVERIFY(f->serviceStarted);
    }
    void cleanup() { f.reset(); }

    void openingLoadsTheHiddenFriendsOnce()
    {
        f->signIn();
        f->addFriend(QStringLiteral("모찌"));
        const qint64 hidden = f->addFriend(QStringLiteral("숨김"), QStringLiteral("HOBBANG"));
        f->service.state().setHidden(f->me, hidden, true);
        FriendStore& store = f->makeStore();
        store.start();
        QTRY_COMPARE(f->names(), QStringList {QStringLiteral("모찌")});
        QCOMPARE(store.hiddenCount(), 1);

        FriendsSection section(store, f->clock, f->scheduler);
        section.resize(340, section.sizeHint().height());
        section.show();
        FoldToggle* toggle = section.hiddenToggle();
        QVERIFY(toggle->isVisible());
        QVERIFY(f->settle());
        QCOMPARE(hiddenLoads(), 0);

        QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
        // Open at once, with the rows when the answer comes.
        QVERIFY(section.isHiddenOpen());
        QVERIFY(f->settle());
        f->scheduler.advanceSeconds(FriendsSection::foldSeconds);
        QCOMPARE(hiddenLoads(), 1);
        HiddenFriendRow* row = section.hiddenRow(QString::number(hidden));
        QVERIFY(row && row->isVisible());
        QCOMPARE(row->shownFriend().name, QStringLiteral("숨김"));

        QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
        QVERIFY(!section.isHiddenOpen());
        QVERIFY(f->settle());
        QCOMPARE(hiddenLoads(), 1);

        // The next opening loads again; when that fails the section stays open with what the
        // store holds.
        f->service.injectFault(QStringLiteral("GET"), FriendStoreFixture::listRoute,
            testservice::Fault::error(500, QStringLiteral("INTERNAL")).only(1));
        QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
        QVERIFY(f->settle());
        QCOMPARE(hiddenLoads(), 2);
        QVERIFY(section.isHiddenOpen());
        QCOMPARE(toggle->title(), QStringLiteral("숨긴 친구 1"));
    }

    // A hidden friend shown again by a key on their row: the store lists the friend only once the
    // service answered, and the row keeps the focus until then; the focus goes on to the friend's
    // row, or to the title of the folded group the friend is in, through no other control. The
    // last hidden friend too, whose section goes.
    void aFriendShownAgainKeepsTheFocusUntilTheyAreListed_data()
    {
        QTest::addColumn<bool>("restingOpen");
        QTest::addColumn<bool>("last");
        QTest::newRow("resting open") << true << false;
        QTest::newRow("resting folded") << false << false;
        QTest::newRow("resting folded, the last hidden") << false << true;
    }
    void aFriendShownAgainKeepsTheFocusUntilTheyAreListed()
    {
        QFETCH(bool, restingOpen);
        QFETCH(bool, last);
        f->signIn();
        f->addFriend(QStringLiteral("모찌"));
        const qint64 hidden = f->addFriend(QStringLiteral("숨김"), QStringLiteral("HOBBANG"));
        f->service.state().setHidden(f->me, hidden, true);
        if (!last)
            f->service.state().setHidden(f->me, f->addFriend(QStringLiteral("또숨김")), true);
        FriendStore& store = f->makeStore();
        store.start();
        QTRY_COMPARE(f->names(), QStringList {QStringLiteral("모찌")});
        FriendsSection section(store, f->clock, f->scheduler);
        section.resize(340, 400);
        section.show();
        section.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&section));
        if (restingOpen)
            section.toggleResting();
        section.toggleHidden();
        QVERIFY(f->settle());
        f->scheduler.advanceSeconds(FriendsSection::foldSeconds);
        const QString id = QString::number(hidden);
        HiddenFriendRow* row = section.hiddenRow(id);
        QVERIFY(row && row->isVisible());
        row->setFocus(Qt::TabFocusReason);
        FocusInLog log;
        QTest::keyClick(row, Qt::Key_Return);
        // Not listed yet: the row keeps its place and the focus.
        QVERIFY(!section.row(id));
        QCOMPARE(QApplication::focusWidget(), row);
        QVERIFY(row->isVisible());
        QTRY_VERIFY(section.row(id));
        QVERIFY(f->settle());
        QWidget* place = restingOpen ? static_cast<QWidget*>(section.row(id)) : section.restingToggle();
        QCOMPARE(QApplication::focusWidget(), place);
        QCOMPARE(log.take(), QList<QWidget*> {place});
        QCOMPARE(section.hiddenToggle()->isVisible(), !last);
    }
};

KERPLIN_TEST(FriendsSectionServiceTest)
#include "FriendsSectionServiceTest.moc"
