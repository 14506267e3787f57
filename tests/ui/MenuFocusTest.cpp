#include "ui/MenuFocus.h"

#include "TestMain.h"

#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace kerplin;

// A menu opened by a click has no item current, as the desktop's menus; opened by a key, its
// first item is, also from an opener that has children of its own (a timer, an animation).
class MenuFocusTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aClickOpensWithNoItemCurrent_data()
    {
        QTest::addColumn<bool>("openerHasChildren");
        QTest::addColumn<bool>("byClick");
        QTest::newRow("click") << false << true;
        QTest::newRow("click, opener with children") << true << true;
        QTest::newRow("key, opener with children") << true << false;
    }
    void aClickOpensWithNoItemCurrent()
    {
        QFETCH(bool, openerHasChildren);
        QFETCH(bool, byClick);
        QWidget window;
        auto* opener = new QPushButton(QStringLiteral("공유하기"), &window);
        if (openerHasChildren)
            new QTimer(opener);
        QMenu menu;
        menu.addAction(QStringLiteral("이미지 복사"));
        MenuFocus::watchOpener(opener);
        connect(opener, &QAbstractButton::clicked, &menu,
            [&] { MenuFocus::popup(menu, opener, opener->mapToGlobal(QPoint(0, opener->height()))); });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (byClick)
            QTest::mouseClick(opener, Qt::LeftButton);
        else
            opener->click();
        QTRY_VERIFY(menu.isVisible());
        QCOMPARE(menu.activeAction() == nullptr, byClick);
        menu.close();
    }
};

KERPLIN_TEST(MenuFocusTest)
#include "MenuFocusTest.moc"
