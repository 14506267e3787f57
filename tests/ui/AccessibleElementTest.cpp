/*
 * Checks through QAccessible what assistive technology is given for the app's drawn widgets. Each
 * test builds a parent-less page on the stack and creates its children with new, so the page
 * deletes them when the slot returns. Name checks compare against the widget's own accessibleName
 * rather than a fixed string, so they hold for whatever name the widget reports.
 */
#include "ui/AccessibleElement.h"

#include "TestMain.h"
#include "ui/Font.h"
#include "ui/LineText.h"
#include "ui/Palette.h"
#include "ui/WrappedText.h"

#include <QAccessible>
#include <QTest>

using namespace kerplin;

// What assistive technology is told of drawn widgets: texts as static text, an element that
// stands for all it holds, decorations left out of the widget they sit in.
class AccessibleElementTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void textsReadAsStaticText()
    {
        QWidget page;
        auto* line = new LineText(
            QStringLiteral("오늘 2시간 함께했어요"), Font::chosun(), Palette::subtext(), &page);
        auto* wrapped
            = new WrappedText(QStringLiteral("두 줄\n설명"), Font::chosun(), Palette::subtext(), &page);
        // Both items are cast to QWidget* so the braced list has a single element type; LineText
        // and WrappedText would not deduce one on their own.
        for (QWidget* text : {static_cast<QWidget*>(line), static_cast<QWidget*>(wrapped)}) {
            QAccessibleInterface* element = QAccessible::queryAccessibleInterface(text);
            QCOMPARE(element->role(), QAccessible::StaticText);
            QCOMPARE(element->text(QAccessible::Name), text->accessibleName());
        }
        // The name is read again after the text changes, so the interface must report the new
        // text, not the one it had when first queried.
        line->setText(QStringLiteral("오늘 3시간 함께했어요"));
        QCOMPARE(QAccessible::queryAccessibleInterface(line)->text(QAccessible::Name),
            QStringLiteral("오늘 3시간 함께했어요"));
    }

    void aSingleElementListsNoPartsAndADecorationIsLeftOut()
    {
        QWidget page;
        auto* chart = new QWidget(&page);
        // An unnamed plain child and a caption sit inside the chart; once setSingle is applied,
        // neither may show as a part of it.
        new QWidget(chart);
        new LineText(QStringLiteral("월"), Font::chosun(), Palette::caption(), chart);
        chart->setAccessibleName(QStringLiteral("최근 4개월 동안 두부와 함께한 날 3일"));
        auto* picture = new QWidget(&page);
        auto* text = new LineText(QStringLiteral("내 초대 코드"), Font::chosun(), Palette::caption(), &page);
        AccessibleElement::setSingle(chart, QAccessible::Chart);
        AccessibleElement::setDecorative(picture);

        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(chart);
        QCOMPARE(element->role(), QAccessible::Chart);
        // The chart holds two widgets yet reports none, so it is read as one element.
        QCOMPARE(element->childCount(), 0);
        QCOMPARE(element->text(QAccessible::Name), chart->accessibleName());

        QAccessibleInterface* container = QAccessible::queryAccessibleInterface(&page);
        // The page holds three widgets but reports two: the decorative picture is left out, and
        // the chart and text keep their creation order as 0 and 1.
        QCOMPARE(container->childCount(), 2);
        QCOMPARE(container->child(0)->object(), chart);
        QCOMPARE(container->child(1)->object(), text);
        QCOMPARE(container->indexOfChild(QAccessible::queryAccessibleInterface(text)), 1);
        // A return of -1 means the page does not count the picture among its children, although
        // the picture still has its own interface.
        QCOMPARE(container->indexOfChild(QAccessible::queryAccessibleInterface(picture)), -1);
    }
};

KERPLIN_TEST(AccessibleElementTest)
#include "AccessibleElementTest.moc"
