/*
 * Checks the shared notification center. Each name constant must carry its exact string. An
 * observer's callback must get only posts under the name it observed, with the posted info map,
 * and must stop getting them once its context object is destroyed.
 */
#include "base/NotificationCenter.h"

#include "TestMain.h"
#include "base/NotificationNames.h"

using namespace kerplin;

class NotificationCenterTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void namesAreExact()
    {
        QCOMPARE(notifications::popoverDidOpen, QStringLiteral("KerplinPopoverDidOpen"));
        QCOMPARE(notifications::popoverDidClose, QStringLiteral("KerplinPopoverDidClose"));
        QCOMPARE(notifications::sharePickerWillShow, QStringLiteral("KerplinSharePickerWillShow"));
        QCOMPARE(notifications::sharePickerDidEnd, QStringLiteral("KerplinSharePickerDidEnd"));
        QCOMPARE(notifications::showFriendProfile, QStringLiteral("KerplinShowFriendProfile"));
        QCOMPARE(notifications::showInvite, QStringLiteral("KerplinShowInvite"));
        // Unlike the other names, this one is dotted and lower-case, and the test pins that
        // spelling too.
        QCOMPARE(notifications::signedOut, QStringLiteral("kerplin.signedOut"));
    }

    void observersGetTheirNameAndInfoUntilTheyDie()
    {
        auto& center = NotificationCenter::shared();
        auto observer = std::make_unique<QObject>();
        QList<QVariantMap> got;
        center.observe(
            notifications::showFriendProfile, observer.get(), [&](const QVariantMap& info) { got << info; });
        // This post is under another name, so it must not reach the observer and the count stays
        // at one.
        center.post(notifications::popoverDidOpen);
        center.post(notifications::showFriendProfile, {{notifications::friendIDKey, QStringLiteral("42")}});
        QCOMPARE(got.size(), 1);
        QCOMPARE(got.first().value(notifications::friendIDKey).toString(), QStringLiteral("42"));
        // Destroying the context object ends the observation, so the post below must leave the
        // count at one.
        observer.reset();
        center.post(notifications::showFriendProfile);
        QCOMPARE(got.size(), 1);
    }
};

KERPLIN_TEST(NotificationCenterTest)
#include "NotificationCenterTest.moc"
