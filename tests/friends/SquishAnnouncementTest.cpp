/*
 * Checks two things: the Korean text a friend's squishes are announced with, and how SquishWindows
 * decides between announcing at once and waiting. Each call to windows.add takes a friend id, a
 * count and a time, and returns a kind, a count and a delay. The first squish from a friend opens
 * a ten-minute window and gets a banner. Squishes inside that window get a summary, delayed until
 * the window ends. Windows are kept per friend, and ended windows are dropped.
 */
#include "TestMain.h"
#include "friends/SquishText.h"
#include "friends/SquishWindows.h"

using namespace kerplin;
using namespace std::chrono_literals;
using Kind = SquishWindows::Announcement::Kind;

// Registers Announcement with Qt's meta-type system so the data columns of windows_data can carry
// lists of it.
Q_DECLARE_METATYPE(SquishWindows::Announcement)

// What a friend's squishes read like, and how often they are announced.
class SquishAnnouncementTest : public QObject
{
    Q_OBJECT
    static inline const QDateTime start {QDate(2026, 3, 4), QTime(12, 0), Qt::UTC};

private Q_SLOTS:
    void text_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("expected");
        // A name ending in a final consonant takes 이, any other name takes 가. A count of 1 leaves
        // out the count, while 2 or more adds "N번".
        QTest::newRow("final consonant")
            << QStringLiteral("하늘") << qint64(1) << QStringLiteral("하늘이 꾹 눌렀어요");
        QTest::newRow("no final consonant")
            << QStringLiteral("모모") << qint64(1) << QStringLiteral("모모가 꾹 눌렀어요");
        QTest::newRow("first syllable")
            << QStringLiteral("가") << qint64(1) << QStringLiteral("가가 꾹 눌렀어요");
        QTest::newRow("last syllable")
            << QStringLiteral("힣") << qint64(2) << QStringLiteral("힣이 꾹 2번 눌렀어요");
        QTest::newRow("Latin") << QStringLiteral("Mina") << qint64(3)
                               << QStringLiteral("Mina가 꾹 3번 눌렀어요");
        // Only a Hangul syllable can take 이; digits, Latin letters, jamo, emoji and the empty name
        // all take 가.
        QTest::newRow("digit") << QStringLiteral("별3") << qint64(1) << QStringLiteral("별3가 꾹 눌렀어요");
        QTest::newRow("jamo only") << QStringLiteral("ㄱ") << qint64(1) << QStringLiteral("ㄱ가 꾹 눌렀어요");
        QTest::newRow("emoji last") << QStringLiteral("달🌙") << qint64(1)
                                    << QStringLiteral("달🌙가 꾹 눌렀어요");
        QTest::newRow("empty") << QString() << qint64(1) << QStringLiteral("가 꾹 눌렀어요");
        QTest::newRow("unknown sender")
            << SquishText::unknownSender << qint64(12) << QStringLiteral("친구가 꾹 12번 눌렀어요");
    }
    void text()
    {
        QFETCH(QString, name);
        QFETCH(qint64, count);
        QFETCH(QString, expected);
        QCOMPARE(SquishText::body(name, count), expected);
    }

    // One friend's squishes at these seconds after the first, one per delivery.
    void windows_data()
    {
        QTest::addColumn<QList<double>>("seconds");
        QTest::addColumn<QList<qint64>>("counts");
        QTest::addColumn<QList<SquishWindows::Announcement>>("expected");
        using A = SquishWindows::Announcement;
        // The window runs from 0 s to 600 s. At 120 s the summary waits 600 − 120 = 480 s with a
        // count of 1. At 300 s the summary count grows to 2 and it waits 300 s.
        QTest::newRow("three in ten minutes")
            << QList<double> {0, 120, 300} << QList<qint64> {1, 1, 1}
            << QList<A> {{Kind::banner, 1, 0ms}, {Kind::summary, 1, 480s}, {Kind::summary, 2, 300s}};
        QTest::newRow("three at once")
            << QList<double> {0} << QList<qint64> {3} << QList<A> {{Kind::banner, 3, 0ms}};
        // Only 0.5 s remains in the window, yet the expected delay is a whole second.
        QTest::newRow("just before the end waits a second") << QList<double> {
            0, 599.5} << QList<qint64> {1, 2} << QList<A> {{Kind::banner, 1, 0ms}, {Kind::summary, 2, 1s}};
        // At exactly 600 s the first window has ended and a new one opens. The squish at 601 s
        // then waits 1200 − 601 = 599 s.
        QTest::newRow("at the end a new banner")
            << QList<double> {0, 300, 600, 601} << QList<qint64> {1, 1, 1, 1}
            << QList<A> {{Kind::banner, 1, 0ms}, {Kind::summary, 1, 300s}, {Kind::banner, 1, 0ms},
                   {Kind::summary, 1, 599s}};
        // The 590 s squish does not extend the window. At 1190 s the window opened at 0 s has long
        // ended, so the squish gets a new banner.
        QTest::newRow("the window never moves")
            << QList<double> {0, 590, 1190} << QList<qint64> {1, 1, 1}
            << QList<A> {{Kind::banner, 1, 0ms}, {Kind::summary, 1, 10s}, {Kind::banner, 1, 0ms}};
        // The second squish is timed an hour before the window opened. It is still a summary, and
        // its delay is capped at the window's 600 s.
        QTest::newRow("clock set back waits the window at most") << QList<double> {
            0, -3600} << QList<qint64> {1, 1} << QList<A> {{Kind::banner, 1, 0ms}, {Kind::summary, 1, 600s}};
    }
    void windows()
    {
        QFETCH(QList<double>, seconds);
        QFETCH(QList<qint64>, counts);
        QFETCH(QList<SquishWindows::Announcement>, expected);
        SquishWindows windows;
        for (qsizetype i = 0; i < seconds.size(); ++i) {
            // All rows use friend 7. Seconds are rounded to whole milliseconds before being added
            // to the fixed start time.
            const auto got = windows.add(7, counts[i], start.addMSecs(qRound64(seconds[i] * 1000)));
            QCOMPARE(got.kind, expected[i].kind);
            QCOMPARE(got.count, expected[i].count);
            QCOMPARE(got.delay.count(), expected[i].delay.count());
        }
    }

    // Friend 2's squish at 10 s opens its own window rather than joining friend 1's. Friend 1's
    // squish at 20 s falls in friend 1's window and gets a summary.
    void friendsHaveWindowsOfTheirOwn()
    {
        SquishWindows windows;
        QCOMPARE(windows.add(1, 1, start).kind, Kind::banner);
        QCOMPARE(windows.add(2, 1, start.addSecs(10)).kind, Kind::banner);
        QCOMPARE(windows.add(1, 1, start.addSecs(20)).kind, Kind::summary);
    }

    // A window that has ended decides nothing, so thousands of senders over time leave only the
    // last ten minutes' windows held; those still decide.
    void endedWindowsAreLetGo()
    {
        SquishWindows windows;
        // One new sender a second for fifty minutes; a window begun later (a clock set back) is
        // not ended.
        QCOMPARE(windows.add(1, 1, start.addSecs(3600)).kind, Kind::banner);
        for (int i = 0; i < 3000; ++i)
            QCOMPARE(windows.add(1000 + i, 1, start.addSecs(i)).kind, Kind::banner);
        // At one new sender a second, about 600 windows are still open at any moment. The bound
        // allows double that plus some slack.
        QVERIFY2(windows.size() <= 2 * 600 + 64, qPrintable(QString::number(windows.size())));
        // Sender 3500 opened its window at 2500 s, only 500 s earlier, so that window still holds.
        // Sender 3300 opened at 2300 s, 700 s earlier, so its window has ended and it gets a new
        // banner.
        QCOMPARE(windows.add(1000 + 2500, 1, start.addSecs(3000)).kind, Kind::summary);
        QCOMPARE(windows.add(1000 + 2300, 1, start.addSecs(3000)).kind, Kind::banner);
        // Sender 1's window opened at 3600 s, after this squish's time. It has not ended, so it
        // was kept and still decides.
        QCOMPARE(windows.add(1, 1, start.addSecs(3000)).kind, Kind::summary);
    }
};

KERPLIN_TEST(SquishAnnouncementTest)
#include "SquishAnnouncementTest.moc"
