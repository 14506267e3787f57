#include "ui/LineText.h"

#include "BundleFonts.h"
#include "TestMain.h"
#include "ui/Font.h"
#include "ui/Palette.h"

#include <QTest>

#include <utility>

using namespace kerplin;

// A line of text at the size it asks for shows whole: counts, names and times never lose their
// last letter to an ellipsis.
class LineTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::registerBundleFonts(); }

    void atItsOwnSizeTheTextShowsWhole_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<QString>("text");
        for (const auto& [name, font] : {std::pair {"chosun", Font::chosun()},
                 std::pair {"chosunSmall", Font::chosunSmall()}, std::pair {"mulmaru", Font::mulmaru()}}) {
            for (const char* text :
                {"10명", "작업 중인 친구 1명", "2시간 5분", "이번 주 친구와 3일", "Kerplin"})
                QTest::addRow("%s %s", name, text) << font << QString::fromUtf8(text);
        }
    }

    void atItsOwnSizeTheTextShowsWhole()
    {
        QFETCH(QFont, font);
        QFETCH(QString, text);
        LineText line(text, font, Palette::caption());
        line.resize(line.sizeHint());
        QCOMPARE(line.shownText(), text);
        // A little narrower and it is cut.
        line.resize(line.sizeHint().width() - 2, line.height());
        QVERIFY(line.shownText() != text);
    }
};

KERPLIN_TEST(LineTextTest)
#include "LineTextTest.moc"
