#include "ui/FocusChain.h"

#include "FocusInLog.h"
#include "TestMain.h"
#include "ui/FocusHandOver.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace kerplin;

Q_DECLARE_METATYPE(QList<QRectF>)

namespace {
QPushButton* button(const QString& name, const QRect& place, QWidget* parent)
{
    auto* b = new QPushButton(name, parent);
    b->setAccessibleName(name);
    b->setFocusPolicy(Qt::TabFocus);
    b->setGeometry(place);
    return b;
}

// A page that walks Tab by the chain, as the popover's root does.
class Page final : public QWidget
{
protected:
    bool focusNextPrevChild(bool next) override { return FocusChain::move(this, next); }
};
} // namespace

// Tab's way through a page: the order a reader takes, whatever order the controls were made in,
// with a scrolled list as one block that scrolls to the control it reaches.
class FocusChainTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readingOrder_data()
    {
        QTest::addColumn<QList<QRectF>>("boxes");
        QTest::addColumn<QList<int>>("order");
        // A picture, a link beside its top and a badge on its lower corner: the badge is below
        // the link, not on the picture's line.
        QTest::newRow("badge on a picture")
            << QList<QRectF> {{0, 0, 72, 72}, {55, 55, 26, 26}, {86, 10, 40, 16}} << QList<int> {0, 2, 1};
        // A slider and a switch on one row, the switch's top a point higher, under another switch.
        QTest::newRow("one row") << QList<QRectF> {{290, 100, 32, 18}, {150, 101, 90, 20}, {290, 60, 32, 18}}
                                 << QList<int> {2, 1, 0};
        QTest::newRow("made bottom first")
            << QList<QRectF> {{0, 100, 50, 20}, {200, 0, 50, 20}, {0, 0, 50, 20}} << QList<int> {2, 1, 0};
        QTest::newRow("none") << QList<QRectF> {} << QList<int> {};
    }
    void readingOrder()
    {
        QFETCH(QList<QRectF>, boxes);
        QFETCH(QList<int>, order);
        QCOMPARE(FocusChain::readingOrder(boxes), order);
    }

    // Made in another order, with a list of six scrolled to its top between two buttons, a
    // hidden and a disabled button: Tab goes top to bottom through the list (which scrolls to
    // each), skips what can't take the focus, and wraps; Shift+Tab goes back.
    void moveWalksTheReadingOrderThroughAScrolledList()
    {
        QWidget window;
        window.setFixedSize(200, 200);
        button(QStringLiteral("아래"), {10, 160, 80, 24}, &window);
        auto* area = new QScrollArea(&window);
        area->setFocusPolicy(Qt::NoFocus);
        area->setGeometry(10, 50, 120, 60);
        auto* content = new QWidget;
        content->setFixedSize(100, 6 * 30);
        for (int i = 0; i < 6; ++i)
            button(QStringLiteral("줄%1").arg(i + 1), {0, i * 30, 100, 24}, content);
        area->setWidget(content);
        button(QStringLiteral("오른쪽"), {120, 10, 60, 24}, &window);
        button(QStringLiteral("위"), {10, 10, 60, 24}, &window);
        button(QStringLiteral("숨김"), {10, 130, 60, 24}, &window)->hide();
        button(QStringLiteral("꺼짐"), {100, 130, 60, 24}, &window)->setEnabled(false);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QStringList names;
        for (QWidget* w : FocusChain::of(&window))
            names << w->accessibleName();
        const QStringList expected {QStringLiteral("위"), QStringLiteral("오른쪽"), QStringLiteral("줄1"),
            QStringLiteral("줄2"), QStringLiteral("줄3"), QStringLiteral("줄4"), QStringLiteral("줄5"),
            QStringLiteral("줄6"), QStringLiteral("아래")};
        QCOMPARE(names, expected);

        QStringList walked;
        for (int i = 0; i < expected.size() + 1; ++i) {
            QVERIFY(FocusChain::move(&window, true));
            QWidget* focused = QApplication::focusWidget();
            walked << focused->accessibleName();
            // A row of the list is scrolled into sight.
            if (content->isAncestorOf(focused)) {
                const QRect shown(focused->mapTo(area->viewport(), QPoint()), focused->size());
                QVERIFY2(area->viewport()->rect().contains(shown), qPrintable(walked.last()));
            }
        }
        QCOMPARE(walked, expected + QStringList {expected.first()});
        area->verticalScrollBar()->setValue(0);
        QVERIFY(FocusChain::move(&window, false));
        QCOMPARE(QApplication::focusWidget()->accessibleName(), QStringLiteral("아래"));
        QVERIFY(FocusChain::move(&window, false));
        QCOMPARE(QApplication::focusWidget()->accessibleName(), QStringLiteral("줄6"));
        QVERIFY(area->verticalScrollBar()->value() > 0);
    }

    // Pressed by keyboard, a control that turns itself off keeps the focus, shown as unavailable,
    // each time, and Tab goes on from it; one that hides itself hands the focus to the control
    // after it, or before it when it was the last: never back round to the first.
    void aControlTurningItselfOffOrAwayKeepsTheFocusWhereItWas()
    {
        Page page;
        page.setFixedSize(200, 200);
        QWidget* top = button(QStringLiteral("위"), {10, 10, 80, 24}, &page);
        QWidget* off = button(QStringLiteral("꺼짐"), {10, 50, 80, 24}, &page);
        QWidget* away = button(QStringLiteral("숨김"), {10, 90, 80, 24}, &page);
        QWidget* last = button(QStringLiteral("끝"), {10, 130, 80, 24}, &page);
        for (QWidget* control : {off, away, last}) {
            connect(static_cast<QPushButton*>(control), &QPushButton::clicked, control,
                [control, off] { control == off ? control->setEnabled(false) : control->hide(); });
        }
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));

        for (int time = 0; time < 2; ++time) {
            off->setEnabled(true);
            off->setFocus(Qt::TabFocusReason);
            QTest::keyClick(off, Qt::Key_Space);
            QVERIFY(!off->isEnabled());
            QCOMPARE(QApplication::focusWidget(), off);
            // Off, it takes no press.
            QTest::keyClick(off, Qt::Key_Space);
            QCOMPARE(QApplication::focusWidget(), off);
        }
        // Another window takes the keyboard for a while; back, Tab goes on from the control
        // that is off (Qt gives a control that is off no focus again).
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QTest::keyClick(&page, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), away);

        QTest::keyClick(away, Qt::Key_Space);
        QVERIFY(away->isHidden());
        QCOMPARE(QApplication::focusWidget(), last);
        QTest::keyClick(last, Qt::Key_Space);
        QVERIFY(last->isHidden());
        // The control before it, past the one that is off.
        QCOMPARE(QApplication::focusWidget(), top);
    }

    // A button that a question replaces: the question's answer takes the focus straight from it,
    // with no focus event for the control after the button on the way; the answer gives it back
    // to the button. Without the focus, a replacement moves none.
    void aReplacementHandsTheFocusStraightOn()
    {
        Page page;
        page.setFixedSize(200, 200);
        QWidget* ask = button(QStringLiteral("끊기"), {10, 10, 80, 24}, &page);
        QWidget* after = button(QStringLiteral("다음"), {10, 90, 80, 24}, &page);
        QWidget* answer = button(QStringLiteral("취소"), {100, 10, 80, 24}, &page);
        answer->hide();
        connect(static_cast<QPushButton*>(ask), &QPushButton::clicked, ask,
            [=] { FocusHandOver::replace({ask}, {answer}, answer); });
        connect(static_cast<QPushButton*>(answer), &QPushButton::clicked, answer,
            [=] { FocusHandOver::replace({answer}, {ask}, ask); });
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        kerplin::test::FocusInLog log;

        ask->setFocus(Qt::TabFocusReason);
        log.take();
        QTest::keyClick(ask, Qt::Key_Space);
        QVERIFY(ask->isHidden() && answer->isVisible());
        QCOMPARE(log.take(), QList<QWidget*> {answer});
        QTest::keyClick(answer, Qt::Key_Space);
        QCOMPARE(log.take(), QList<QWidget*> {ask});

        after->setFocus(Qt::TabFocusReason);
        log.take();
        FocusHandOver::replace({ask}, {answer}, answer);
        QCOMPARE(QApplication::focusWidget(), after);
        QVERIFY(log.take().isEmpty());
    }

    // A page built anew finds the control that carries the key the focused one had.
    void aReturnKeyFindsTheControlInAPageBuiltAnew()
    {
        const auto build = [](QWidget& page) {
            button(QStringLiteral("위"), {10, 10, 80, 24}, &page);
            QWidget* row = button(QStringLiteral("보라"), {10, 50, 80, 24}, &page);
            FocusHandOver::setReturnKey(row, QStringLiteral("friend:7"));
            return row;
        };
        Page before;
        QWidget* opener = build(before);
        before.show();
        opener->setFocus(Qt::TabFocusReason);
        const QString key = FocusHandOver::returnKeyIn(&before);
        QCOMPARE(key, QStringLiteral("friend:7"));
        Page after;
        QWidget* again = build(after);
        after.show();
        QCOMPARE(FocusHandOver::withReturnKey(&after, key), again);
        again->hide();
        QCOMPARE(FocusHandOver::withReturnKey(&after, key), nullptr);
    }
};

KERPLIN_TEST(FocusChainTest)
#include "FocusChainTest.moc"
