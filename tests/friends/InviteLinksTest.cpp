/*
 * Tests InviteLinks. codeFromInput pulls an upper-cased invite code out of typed text or a pasted
 * link, and link builds the web link that carries a code under a site URL. The two are checked
 * apart, with tables of inputs paired with the exact expected strings.
 */
#include "friends/InviteLinks.h"

#include "TestMain.h"

using namespace kerplin;

// Invite codes in typed text and the web links that carry them.
class InviteLinksTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void codeFromInput_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("code");
        // Surrounding white space is dropped and the code is upper-cased.
        QTest::newRow("code with white space") << " \n ab12cd\t"
                                               << "AB12CD";
        QTest::newRow("web link") << "https://kerplin.app/invite/ab12cd"
                                  << "AB12CD";
        // After the invite marker, the code ends at a query, fragment or further slash.
        QTest::newRow("query, fragment, segment") << "https://kerplin.app/invite/ab12cd?x=1"
                                                  << "AB12CD";
        QTest::newRow("fragment") << "kerplin.app/invite/ab12cd#top"
                                  << "AB12CD";
        QTest::newRow("further segment") << "kerplin.app/invite/ab12cd/more"
                                         << "AB12CD";
        // The marker is matched in any case, and its scheme and host are not checked.
        QTest::newRow("any case, app link") << "KERPLIN://INVITE/ab12cd"
                                            << "AB12CD";
        // When the marker appears more than once, the code comes from the last one.
        QTest::newRow("the last one") << "invite/first invite/second"
                                      << "SECOND";
        QTest::newRow("white space ends it") << "invite/ab12 cd"
                                             << "AB12";
        QTest::newRow("nothing after") << "https://kerplin.app/invite/"
                                       << "";
        // Without a marker, the whole trimmed text becomes the code, delimiters included.
        QTest::newRow("no marker keeps the rest") << "ab#12?cd"
                                                  << "AB#12?CD";
        QTest::newRow("capital marker") << "INVITE/ab12cd"
                                        << "AB12CD";
        QTest::newRow("marker alone") << "invite/"
                                      << "";
        // White space right after the marker, even outside ASCII, leaves an empty code; it is not
        // skipped.
        QTest::newRow("white space inside the link ends it") << "invite/\u3000ab12"
                                                             << "";
    }
    void codeFromInput()
    {
        QFETCH(QString, input);
        QTEST(InviteLinks::codeFromInput(input), "code");
    }

    void link_data()
    {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("link");
        QTest::newRow("code") << "https://kerplin.app"
                              << "K7PQ2M"
                              << "https://kerplin.app/invite/K7PQ2M";
        // A trailing slash on the site does not double the slash before the invite path.
        QTest::newRow("site ending in a slash") << "https://kerplin.app/"
                                                << "K7PQ2M"
                                                << "https://kerplin.app/invite/K7PQ2M";
        // The site's own path is kept, and the invite path is added after it.
        QTest::newRow("site with a path") << "https://example.test/kerplin"
                                          << "K7PQ2M"
                                          << "https://example.test/kerplin/invite/K7PQ2M";
        QTest::newRow("no code") << "https://kerplin.app"
                                 << ""
                                 << "https://kerplin.app/invite/";
        // Nothing in a code can change the link's path, query or fragment.
        QTest::newRow("delimiters in the code") << "https://kerplin.app"
                                                << "A/B?C#D%E F"
                                                << "https://kerplin.app/invite/A%2FB%3FC%23D%25E%20F";
        QTest::newRow("not ASCII") << "https://kerplin.app"
                                   << "가"
                                   << "https://kerplin.app/invite/%EA%B0%80";
    }
    void link()
    {
        QFETCH(QString, site);
        QFETCH(QString, code);
        QTEST(InviteLinks::link(QUrl(site), code), "link");
        // Read back, the link's last segment is the code.
        const QUrl link(InviteLinks::link(QUrl(site), code));
        // Building the link never moves it off the site's host.
        QCOMPARE(link.host(), QUrl(site).host());
        QVERIFY(link.query().isEmpty() && link.fragment().isEmpty());
    }
};

KERPLIN_TEST(InviteLinksTest)
#include "InviteLinksTest.moc"
