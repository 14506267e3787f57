#include "ui/RoundedTextButton.h"

#include "TestMain.h"
#include "UiFixture.h"
#include "ui/Palette.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

using namespace kerplin;
using namespace kerplin::test;

using Style = RoundedTextButton::Style;
Q_DECLARE_METATYPE(Style)
Q_DECLARE_METATYPE(Appearance)

namespace {
// The colour drawn halfway down the button, 3 points in from its left end: the fill, clear of the
// border and of the title in its padding.
QColor fillAt(RoundedTextButton& button)
{
    return grabbed(button).pixelColor(3, button.height() / 2);
}
} // namespace

// The pages' rounded text button in each of its styles: its size, what takes a press, the fill
// per state and opacity, the confirmation that takes no press, and what assistive technology is
// told.
class RoundedTextButtonTest : public QObject
{
    Q_OBJECT
private:
    static void styles()
    {
        QTest::addColumn<Style>("style");
        QTest::newRow("bordered") << Style::bordered();
        QTest::newRow("field") << Style::field();
        QTest::newRow("pill") << Style::pill(Palette::background(), Palette::ink(), &Palette::line());
        QTest::newRow("wide") << Style::wide(
            &Palette::title(), &Palette::surface(), &Palette::dashed(), RoundedTextButton::Mark::checkmark);
        QTest::newRow("action") << Style::action(true);
        QTest::newRow("slab") << Style::slab(Palette::filled(), 12, 44, RoundedTextButton::Mark::share);
    }

private Q_SLOTS:
    void itTakesItsStylesHeightAndItsTitlesWidth_data() { styles(); }
    void itTakesItsStylesHeightAndItsTitlesWidth()
    {
        QFETCH(Style, style);
        RoundedTextButton button(style, QStringLiteral("초대 링크 복사"));
        QCOMPARE(button.sizeHint().height(), style.height);
        QCOMPARE(QAccessible::queryAccessibleInterface(&button)->text(QAccessible::Name),
            QStringLiteral("초대 링크 복사"));
        QCOMPARE(button.focusPolicy(), style.focusPolicy);
        QCOMPARE(button.sizePolicy().horizontalPolicy(), style.widthPolicy);
        if (style.preferredWidth > 0) {
            QCOMPARE(button.sizeHint().width(), style.preferredWidth);
            return;
        }
        // A longer title makes a wider button, the padding on either side of the whole title.
        const int shortWidth = button.sizeHint().width();
        QVERIFY(shortWidth
            >= QFontMetricsF(style.font).horizontalAdvance(button.text()) + 2 * style.horizontalPadding);
        button.setTitle(QStringLiteral("초대 링크 복사하기"));
        QVERIFY(button.sizeHint().width() > shortWidth);
        QCOMPARE(button.minimumSizeHint().width(),
            style.widthPolicy == QSizePolicy::Expanding ? 0 : button.sizeHint().width());
    }

    void aClickOrSpaceOrThePressActionClicksIt_data() { styles(); }
    void aClickOrSpaceOrThePressActionClicksIt()
    {
        QFETCH(Style, style);
        AppearanceFixture appearance;
        RoundedTextButton button(style, QStringLiteral("확인"));
        button.resize(120, style.height);
        button.show();
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
        QTest::keyClick(&button, Qt::Key_Space);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&button);
        QCOMPARE(accessible->role(), QAccessible::Button);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("확인"));
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(clicked.size(), 3);

        // A capsule's corner lies outside it; any other shape takes its whole rectangle.
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1));
        QCOMPARE(clicked.size(), style.capsule ? 3 : 4);
    }

    // Without a name of its own it is named by the title it shows, however the title was set;
    // a name of its own wins.
    void itIsNamedByItsTitle()
    {
        RoundedTextButton button(Style::action(true), QString());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&button);
        button.setText(QStringLiteral("착용하기"));
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("착용하기"));
        button.setTitle(QStringLiteral("해제하기"));
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("해제하기"));
        button.setText(QStringLiteral("착용하기"));
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("착용하기"));
        button.setAccessibleName(QStringLiteral("보라에게 꾹 보내기"));
        button.setTitle(QStringLiteral("꾹"));
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("보라에게 꾹 보내기"));
    }

    void whileConfirmingItTakesNoPressAtFullStrength()
    {
        AppearanceFixture appearance;
        RoundedTextButton button(Style::bordered(), QStringLiteral("복사했어요"));
        button.show();
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        button.setConfirming(true);
        QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
        QTest::keyClick(&button, Qt::Key_Space);
        QCOMPARE(clicked.size(), 0);
        QCOMPARE(button.opacity(), 1.0);
        button.setConfirming(false);
        QTest::keyClick(&button, Qt::Key_Space);
        QCOMPARE(clicked.size(), 1);
    }

    void itIsFilledPerStateAndAppearance_data()
    {
        QTest::addColumn<Appearance>("appearance");
        QTest::newRow("light") << Appearance::light;
        QTest::newRow("dark") << Appearance::dark;
    }
    void itIsFilledPerStateAndAppearance()
    {
        QFETCH(Appearance, appearance);
        AppearanceFixture fixture(appearance);
        RoundedTextButton field(Style::field(), QStringLiteral("확인"));
        field.resize(field.sizeHint());
        QVERIFY(near(fillAt(field), Palette::surface().resolved(appearance)));
        field.setDown(true);
        QVERIFY(near(fillAt(field), Palette::stage().resolved(appearance)));
        field.setDown(false);
        // Disabled, the whole button is dimmed.
        field.setEnabled(false);
        QCOMPARE(field.opacity(), 0.45);
        QColor dimmed = Palette::surface().resolved(appearance);
        dimmed.setAlphaF(dimmed.alphaF() * 0.45);
        QVERIFY(near(fillAt(field), dimmed));

        // A pill's fill fades apart from its title; disabled, it keeps its strength.
        RoundedTextButton pill(Style::pill(Palette::background(), Palette::ink()), QStringLiteral("꾹"));
        pill.resize(pill.sizeHint());
        pill.setEnabled(false);
        QVERIFY(near(fillAt(pill), Palette::ink().resolved(appearance)));
        pill.setFillOpacity(0.5);
        QColor faded = Palette::ink().resolved(appearance);
        faded.setAlphaF(faded.alphaF() * 0.5);
        QVERIFY(near(fillAt(pill), faded));
    }
};
KERPLIN_TEST(RoundedTextButtonTest)
#include "RoundedTextButtonTest.moc"
