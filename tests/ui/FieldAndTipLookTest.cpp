#include "KeptPicture.h"
#include "MenuHighlight.h"
#include "TestMain.h"
#include "UiFixture.h"
#include "ui/Palette.h"
#include "ui/RoundedField.h"
#include "ui/WindowAppearance.h"
#include "ui/WindowToolTips.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

using namespace kerplin;
using namespace kerplin::test;

Q_DECLARE_METATYPE(Appearance)

namespace {
// Counts the key presses that reach the widget it watches.
struct KeyCounter : QObject
{
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::KeyPress;
        return false;
    }
};

QString nameOf(Appearance appearance)
{
    return appearance == Appearance::dark ? QStringLiteral("dark") : QStringLiteral("light");
}
} // namespace

// What the panel's text fields and tooltips show in either appearance: the field's own menu in
// the panel's menu colours, tooltips on the panel's ground in its ink; and a Return the field
// used, kept from the panel (which would press the focused button with it).
class FieldAndTipLookTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void theFieldsMenuWearsThePanelsColours_data()
    {
        QTest::addColumn<Appearance>("appearance");
        QTest::newRow("light") << Appearance::light;
        QTest::newRow("dark") << Appearance::dark;
    }
    void theFieldsMenuWearsThePanelsColours()
    {
        QFETCH(Appearance, appearance);
        AppearanceFixture colours(appearance);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* field = new RoundedField(&window);
        field->setText(QStringLiteral("K7PQ2M"));
        layout->addWidget(field);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus(Qt::OtherFocusReason);

        const QPoint at = field->rect().center();
        QContextMenuEvent press(QContextMenuEvent::Mouse, at, field->mapToGlobal(at));
        QApplication::sendEvent(field, &press);
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        const QColor ground = Palette::background().resolved(appearance);
        QCOMPARE(menu->palette().color(QPalette::Window), ground);
        QCOMPARE(menu->palette().color(QPalette::Text), Palette::ink().resolved(appearance));
        const QImage image = menu->grab().toImage();
        keepPicture(image, QStringLiteral("field-menu-%1").arg(nameOf(appearance)));
        // The style lightens a menu's ground a little.
        QVERIFY(count(image, image.rect(), ground, 12) > image.width() * image.height() / 2);
        // What can't be chosen reads fainter than what can, in the caption colour, not etched.
        const QColor caption = Palette::caption().resolved(appearance);
        QVERIFY(count(image, menu->actionGeometry(menu->actions().first()), caption, 40) > 10);
        if (appearance == Appearance::dark)
            QCOMPARE(count(image, image.rect(), Qt::white, 8), 0);
        // The item the keyboard is on stands out from the ground.
        QAction* choosable = nullptr;
        for (QAction* action : menu->actions())
            if (!choosable && action->isEnabled() && !action->isSeparator())
                choosable = action;
        QVERIFY(choosable);
        const double contrast = keyboardHighlightContrast(
            *menu, choosable, QStringLiteral("field-menu-current-%1").arg(nameOf(appearance)));
        QVERIFY2(contrast >= 3, qPrintable(QString::number(contrast)));
        menu->close();
    }

    void returnStaysWithTheField()
    {
        QWidget window;
        auto* field = new RoundedField(&window);
        KeyCounter reachingWindow;
        window.installEventFilter(&reachingWindow);
        window.show();
        QSignalSpy submitted(field, &QLineEdit::returnPressed);
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Enter);
        QCOMPARE(submitted.size(), 2);
        QCOMPARE(reachingWindow.count, 0);
        // Other keys the field does not use still go on.
        QTest::keyClick(field, Qt::Key_F5);
        QCOMPARE(reachingWindow.count, 1);
    }

    // A tooltip wears the colours of the window it is asked in, whatever another window shows,
    // and again after its window's appearance changes.
    void tooltipsWearTheirWindowsColours()
    {
        struct TipWindow
        {
            explicit TipWindow(Appearance appearance)
            {
                window.resize(200, 100);
                control->setGeometry(10, 10, 80, 30);
                control->setToolTip(QStringLiteral("닉네임 수정"));
                WindowToolTips::install(&window);
                WindowAppearance::set(&window, appearance);
                window.show();
            }
            QWidget window;
            QWidget* control = new QWidget(&window);
        };
        TipWindow first(Appearance::dark);
        TipWindow second(Appearance::light);
        QVERIFY(QTest::qWaitForWindowExposed(&first.window) && QTest::qWaitForWindowExposed(&second.window));
        const auto tipOf = [](TipWindow& at) {
            QToolTip::hideText();
            [] { QTRY_VERIFY(!WindowToolTips::shownTip()); }();
            const QPoint point(20, 20);
            QHelpEvent help(QEvent::ToolTip, point, at.control->mapToGlobal(point));
            QApplication::sendEvent(at.control, &help);
            [] { QTRY_VERIFY(WindowToolTips::shownTip()); }();
            QWidget* tip = WindowToolTips::shownTip();
            return tip ? tip->grab().toImage() : QImage();
        };
        const auto wears = [](const QImage& image, Appearance appearance) {
            const QColor ground = Palette::background().resolved(appearance);
            // Its text and edge in ink, not the desktop's black.
            return count(image, image.rect(), ground, 3) > image.width() * image.height() / 2
                && count(image, image.rect(), Palette::ink().resolved(appearance), 40) > 20;
        };
        for (const Appearance firstLooks : {Appearance::dark, Appearance::light}) {
            const Appearance secondLooks
                = firstLooks == Appearance::dark ? Appearance::light : Appearance::dark;
            WindowAppearance::set(&first.window, firstLooks);
            WindowAppearance::set(&second.window, secondLooks);
            for (auto [at, looks] : {std::pair {&first, firstLooks}, std::pair {&second, secondLooks}}) {
                const QImage image = tipOf(*at);
                QVERIFY(!image.isNull());
                keepPicture(image, QStringLiteral("tooltip-%1").arg(nameOf(looks)));
                QVERIFY2(wears(image, looks), qPrintable(image.pixelColor(2, 2).name()));
            }
        }
        QToolTip::hideText();
    }
};

KERPLIN_TEST(FieldAndTipLookTest)
#include "FieldAndTipLookTest.moc"
