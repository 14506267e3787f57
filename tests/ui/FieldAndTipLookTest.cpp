#include "BundleFonts.h"
#include "KeptPicture.h"
#include "MenuHighlight.h"
#include "PixelText.h"
#include "TestMain.h"
#include "UiFixture.h"
#include "ui/Palette.h"
#include "ui/RoundedField.h"
#include "ui/ToolTipColours.h"
#include "ui/WindowToolTips.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGlyphRun>
#include <QLabel>
#include <QMenu>
#include <QRawFont>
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

    // Each change of appearance gives the next tooltip its colours. Its text (the tray face's
    // "포르미" here) lands on whole pixels: where the desktop's font has no Hangul, the pixel font
    // draws it.
    void tooltipsWearThePanelsColours()
    {
        registerBundleFonts();
        const QString text = QStringLiteral("포르미");
        QTextLayout probe(text, QToolTip::font());
        probe.beginLayout();
        probe.createLine();
        probe.endLayout();
        const bool pixelFont
            = probe.glyphRuns().first().rawFont().familyName() == QFont::substitute(AppFont::mulmaruFamily);
        AppearanceFixture colours(Appearance::light);
        ToolTipColours::follow(colours.controller);
        QWidget window;
        window.resize(200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (Appearance appearance : {Appearance::dark, Appearance::light}) {
            colours.set(appearance);
            QToolTip::hideText();
            QTRY_VERIFY(!WindowToolTips::shownTip());
            QToolTip::showText(window.mapToGlobal(QPoint(20, 20)), text, &window);
            QTRY_VERIFY(WindowToolTips::shownTip());
            QLabel* tip = WindowToolTips::shownTip();
            const QImage image = tip->grab().toImage();
            keepPicture(image, QStringLiteral("tooltip-%1").arg(nameOf(appearance)));
            const QColor ground = Palette::background().resolved(appearance);
            QVERIFY2(count(image, image.rect(), ground, 3) > image.width() * image.height() / 2,
                qPrintable(image.pixelColor(2, 2).name()));
            // Its text and edge in ink, not the desktop's black.
            QVERIFY(count(image, image.rect(), Palette::ink().resolved(appearance), 40) > 20);
            if (pixelFont) {
                qInfo().noquote() << text << "half-tones:"
                                  << QString::number(
                                         pixeltext::halfToneShare(image, tip->contentsRect()) * 100, 'f', 0)
                                  << "%";
                QVERIFY(pixeltext::showsWhole(
                    image, tip->contentsRect(), pixeltext::wholePixelMask(text, tip->font())));
            }
        }
        QToolTip::hideText();
    }
};

KERPLIN_TEST(FieldAndTipLookTest)
#include "FieldAndTipLookTest.moc"
