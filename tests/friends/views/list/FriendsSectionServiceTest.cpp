#include "FriendStoreFixture.h"
#include "FriendsListFixture.h"
#include "TestMain.h"
#include "friends/FoldToggle.h"
#include "friends/HiddenFriendRow.h"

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

        FriendsSection section(store, {}, f->clock, f->scheduler);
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
};

KERPLIN_TEST(FriendsSectionServiceTest)
#include "FriendsSectionServiceTest.moc"
