#include "KeptPicture.h"
#include "OwnCompositor.h"
#include "TestMain.h"
#include "XErrorLog.h"
#include "platform/desktop/X11TrayManager.h"
#include "platform/desktop/XEmbedTrayIcon.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>

#include <cstdlib>
#include <xcb/xcb.h>

using namespace kerplin;
using namespace kerplin::test;

namespace {

xcb_connection_t* connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_screen_t* screen()
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data;
}

xcb_atom_t atom(const char* name)
{
    auto* r = xcb_intern_atom_reply(
        connection(), xcb_intern_atom(connection(), 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

// Marks the display as managed by a window manager with one desktop, as a desktop's is: tint2
// waits about fifteen seconds for a desktop count before it starts its tray.
void pretendWindowManager()
{
    xcb_connection_t* c = connection();
    const xcb_window_t check = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, check, screen()->root, -10, -10, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t supporting = atom("_NET_SUPPORTING_WM_CHECK");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen()->root, supporting, XCB_ATOM_WINDOW, 32, 1, &check);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, check, supporting, XCB_ATOM_WINDOW, 32, 1, &check);
    xcb_change_property(
        c, XCB_PROP_MODE_REPLACE, check, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, 4, "test");
    const uint32_t desktops = 1;
    const uint32_t current = 0;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen()->root, atom("_NET_NUMBER_OF_DESKTOPS"),
        XCB_ATOM_CARDINAL, 32, 1, &desktops);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen()->root, atom("_NET_CURRENT_DESKTOP"),
        XCB_ATOM_CARDINAL, 32, 1, &current);
    xcb_flush(c);
}

// The smallest tray there is: a plain window of one colour that owns the tray selection and
// embeds what asks to dock, as trays do, on an X connection of its own (another client, as a
// tray is). One that keeps its icons puts them in its save-set, so they outlive it; one that
// does not takes them down with it. Going, it closes its connection, as a tray that ends does.
class PlainTray final
{
public:
    enum Icons { keepsIcons, dropsIcons };
    explicit PlainTray(const QColor& background, Icons icons = keepsIcons)
        : m_c(xcb_connect(nullptr, nullptr))
        , m_icons(icons)
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        m_window = xcb_generate_id(m_c);
        const uint32_t values[] = {background.rgb() & 0xFFFFFF, 1, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, root, 1100, 0, 180, 40, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
            XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        xcb_map_window(m_c, m_window);
        m_opcode = atomOn(m_c, "_NET_SYSTEM_TRAY_OPCODE");
        const xcb_atom_t selection = atomOn(m_c, "_NET_SYSTEM_TRAY_S0");
        xcb_set_selection_owner(m_c, m_window, selection, XCB_CURRENT_TIME);
        xcb_client_message_event_t manager {};
        manager.response_type = XCB_CLIENT_MESSAGE;
        manager.format = 32;
        manager.window = root;
        manager.type = atomOn(m_c, "MANAGER");
        manager.data.data32[0] = XCB_CURRENT_TIME;
        manager.data.data32[1] = selection;
        manager.data.data32[2] = m_window;
        xcb_send_event(
            m_c, 0, root, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&manager));
        xcb_flush(m_c);
        // Its events are read between the test's steps, as the test's own are.
        QObject::connect(&m_events, &QTimer::timeout, [this] { readEvents(); });
        m_events.start(5);
    }
    ~PlainTray()
    {
        m_events.stop();
        readEvents();
        xcb_disconnect(m_c);
    }
    PlainTray(const PlainTray&) = delete;
    PlainTray& operator=(const PlainTray&) = delete;

    xcb_window_t window() const { return m_window; }
    // Requests of the tray that failed.
    const QStringList& errors() const { return m_errors; }

    // Gives the docked icon another size, as a tray does when its panel changes.
    void resizeIcon(int side)
    {
        const uint32_t size[] = {uint32_t(side), uint32_t(side)};
        xcb_configure_window(m_c, m_icon, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        xcb_flush(m_c);
    }

private:
    static xcb_atom_t atomOn(xcb_connection_t* c, const char* name)
    {
        auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }

    void readEvents()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_c)) {
            if (event->response_type == 0) {
                const auto* e = reinterpret_cast<const xcb_generic_error_t*>(event);
                m_errors << QStringLiteral("error %1 on request %2").arg(e->error_code).arg(e->major_code);
            } else if ((event->response_type & ~0x80) == XCB_CLIENT_MESSAGE) {
                dock(reinterpret_cast<const xcb_client_message_event_t*>(event));
            }
            std::free(event);
        }
    }

    void dock(const xcb_client_message_event_t* e)
    {
        if (e->window != m_window || e->type != m_opcode || e->data.data32[1] != 0)
            return;
        m_icon = e->data.data32[2];
        if (m_icons == keepsIcons)
            xcb_change_save_set(m_c, XCB_SET_MODE_INSERT, m_icon);
        xcb_reparent_window(m_c, m_icon, m_window, 8, 9);
        resizeIcon(22);
        xcb_map_window(m_c, m_icon);
        xcb_flush(m_c);
    }

    xcb_connection_t* m_c;
    Icons m_icons;
    xcb_window_t m_window = 0;
    xcb_window_t m_icon = 0;
    xcb_atom_t m_opcode = 0;
    QTimer m_events;
    QStringList m_errors;
};

// Windows of ours shown straight on the desktop, outside any tray.
int shownOnTheDesktop()
{
    xcb_connection_t* c = connection();
    auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, screen()->root), nullptr);
    int n = 0;
    if (!tree)
        return -1;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        auto* attrs = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
        auto* cls = xcb_get_property_reply(
            c, xcb_get_property(c, 0, children[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 8), nullptr);
        const bool ours = cls && xcb_get_property_value_length(cls) >= 7
            && memcmp(xcb_get_property_value(cls), "kerplin", 7) == 0;
        n += ours && attrs && attrs->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(cls);
        std::free(attrs);
    }
    std::free(tree);
    return n;
}

// A real tray host, started and stopped by the test.
class TrayHost
{
public:
    enum Kind { trayer, tint2 };
    TrayHost(Kind kind, const QColor& background)
        : m_kind(kind)
        , m_background(background)
    {
        start();
    }
    ~TrayHost() { stop(); }

    void start()
    {
        const QString rgb = m_background.name().mid(1);
        if (m_kind == trayer) {
            m_process.start(QStringLiteral("trayer"),
                {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                    QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                    QStringLiteral("--height"), QStringLiteral("32"), QStringLiteral("--SetDockType"),
                    QStringLiteral("true"), QStringLiteral("--transparent"), QStringLiteral("true"),
                    QStringLiteral("--alpha"), QStringLiteral("0"), QStringLiteral("--tint"),
                    QStringLiteral("0x") + rgb});
        } else {
            QFile config(m_folder.filePath(QStringLiteral("tint2rc")));
            QVERIFY(config.open(QIODevice::WriteOnly));
            config.write(
                QStringLiteral("rounded = 0\nborder_width = 0\nbackground_color = #%1 100\n"
                               "border_color = #000000 0\n"
                               "panel_items = S\npanel_monitor = all\npanel_position = top right horizontal\n"
                               "panel_size = 160 32\npanel_margin = 0 0\npanel_padding = 2 0 2\n"
                               "panel_background_id = 1\nwm_menu = 0\npanel_dock = 0\n"
                               "panel_layer = top\nstrut_policy = none\nautohide = 0\n"
                               "systray_padding = 0 4 2\nsystray_background_id = 0\n"
                               "systray_sort = ascending\nsystray_icon_size = 24\n")
                    .arg(rgb)
                    .toUtf8());
            config.close();
            m_process.start(QStringLiteral("tint2"), {QStringLiteral("-c"), config.fileName()});
        }
        QVERIFY(m_process.waitForStarted(5000));
    }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(3000);
    }

private:
    Kind m_kind;
    QColor m_background;
    QTemporaryDir m_folder;
    QProcess m_process;
};

// Text property `name` of `window`, read as its type says.
QString textProperty(xcb_window_t window, const char* name)
{
    xcb_connection_t* c = connection();
    auto* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
    QString text;
    if (r) {
        const QByteArray bytes(
            static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
        if (r->type == XCB_ATOM_STRING)
            text = QString::fromLatin1(bytes);
        else if (r->type == atom("UTF8_STRING"))
            text = QString::fromUtf8(bytes);
        else
            text = QStringLiteral("(of type %1)").arg(r->type);
    }
    std::free(r);
    return text;
}

QImage onScreen(const QRect& where)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, where.x(), where.y(), where.width(), where.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The top right of the screen, where the trays sit, enlarged for a person to look at.
QImage trayCorner()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return onScreen(QRect(screen.width() - 180, 0, 180, 40)).scaled(720, 160);
}

void click(const QPoint& at)
{
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                 {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                     QStringLiteral("click"), QStringLiteral("1")}),
        0);
}

// `count` presses of the first button at `at`, `apart` ms from each other.
void clicks(const QPoint& at, int count, int apart)
{
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                 {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                     QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(count),
                     QStringLiteral("--delay"), QString::number(apart), QStringLiteral("1")}),
        0);
}

// A disc of `ink` on a transparent ground, half the side across in frame 0 and three quarters of
// it in frame 1: frames as different as a breath.
QImage disc(const QColor& ink, int frame, QSize pixels)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    const QSizeF across = QSizeF(pixels) * (frame == 0 ? 0.5 : 0.75);
    painter.drawEllipse(
        QRectF(QPointF(pixels.width() - across.width(), pixels.height() - across.height()) / 2, across));
    return image;
}

// How many pixels of `image` are of colour `ink`.
int inkPixels(const QImage& image, const QColor& ink)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y).rgb() == ink.rgb();
    }
    return n;
}

// The ink that shows on `background`.
QColor inkOn(const QColor& background)
{
    return background.lightness() > 128 ? QColor(Qt::black) : QColor(Qt::white);
}

const QString title = QStringLiteral("포르미");

// Our own window in the test display's X tray, named and drawn in black, at its first frame.
struct Icon
{
    X11TrayManager manager;
    std::unique_ptr<XEmbedTrayIcon> icon;

    Icon()
    {
        TrayArt art;
        art.frameCount = 2;
        art.icon = [](const QColor& ink, int frame) {
            return QIcon(QPixmap::fromImage(disc(ink, frame, QSize(22, 22))));
        };
        art.image = disc;
        icon = XEmbedTrayIcon::create(std::move(art), manager);
        if (!icon)
            return;
        icon->setToolTip(title);
        icon->showFrame(Qt::black, 0);
        icon->show();
    }

    QRect where() const { return icon->geometry(); }
    // Whether the tray has embedded it: until then it reports nothing, or its own size at the
    // origin.
    bool docked() const { return !where().isEmpty() && where().x() > 0; }
    std::optional<QColor> background() const { return icon->background.value(); }
};

} // namespace

// Our own window as the tray icon in X trays: a plain window of a tray made by the test, and the
// two tray hosts the desktop offers, each restarted under the running icon.
class XEmbedTrayTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        m_xErrors.emplace();
        pretendWindowManager();
    }
    // No request of the icon fails, whatever the trays do.
    void cleanup()
    {
        const QStringList errors = m_xErrors->take();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    }

    void onAPlainTray_data()
    {
        QTest::addColumn<QColor>("background");
        const QColor light(0xdc, 0xda, 0xd5);
        const QColor dark(0x20, 0x20, 0x28);
        // A tray that offers an ARGB visual blends its icons itself (tint2 does, below): the
        // plain tray offers none, so the icon shows the tray's own background.
        QTest::newRow("light") << light;
        QTest::newRow("dark") << dark;
        QTest::newRow("light, composited") << light;
        QTest::newRow("dark, composited") << dark;
    }
    void onAPlainTray()
    {
        QFETCH(QColor, background);
        const bool composited = QByteArray(QTest::currentDataTag()).endsWith("composited");
        OwnCompositor compositor(composited ? QStringList {QStringLiteral("xcompmgr")} : QStringList {});
        QVERIFY(compositor.ready(composited));
        auto tray = std::make_unique<PlainTray>(background);
        Icon face;
        QVERIFY(face.icon);
        QTRY_VERIFY_WITH_TIMEOUT(face.docked(), 5000);
        QVERIFY(!face.icon->hasAlpha());
        QCOMPARE(face.where(), QRect(1108, 9, 22, 22));
        // Trays that list their icons show the window's name, in either property.
        QCOMPARE(textProperty(face.icon->window(), "_NET_WM_NAME"), title);
        QCOMPARE(textProperty(face.icon->window(), "WM_NAME"), title);
        // It reads the tray's colour around it, and draws over it: ink and background only, no
        // black box.
        QTRY_COMPARE_WITH_TIMEOUT(face.background(), std::optional(background), 5000);
        const QColor ink = inkOn(background);
        face.icon->showFrame(ink, 0);
        QTRY_VERIFY_WITH_TIMEOUT(inkPixels(onScreen(face.where()), ink) > 40, 5000);
        QVERIFY(inkPixels(onScreen(face.where()), background) > 150);

        // A real click is a click of the icon, where the tray put it.
        QSignalSpy clicked(face.icon.get(), &TrayIcon::clicked);
        click(face.where().center());
        QTRY_COMPARE_WITH_TIMEOUT(clicked.size(), 1, 5000);
    }

    // The tray makes room: the frames are drawn again at the new size, once.
    void followsTheTraysSize()
    {
        PlainTray tray(QColor(0xdc, 0xda, 0xd5));
        Icon face;
        QTRY_VERIFY_WITH_TIMEOUT(face.docked(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(inkPixels(onScreen(face.where()), Qt::black) > 40, 5000);
        const int small = inkPixels(onScreen(face.where()), Qt::black);
        const int uploads = face.icon->uploads();
        tray.resizeIcon(32);
        QTRY_COMPARE_WITH_TIMEOUT(face.where().size(), QSize(32, 32), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(face.icon->uploads(), uploads + 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(inkPixels(onScreen(face.where()), Qt::black) > small * 3 / 2, 5000);
        // A tray asking for an absurd size gets frames of a bounded size, centred (unbounded,
        // the frames at 4000 × 4000 would take 64 MB each).
        tray.resizeIcon(4000);
        QTRY_COMPARE_WITH_TIMEOUT(face.icon->size(), QSize(4000, 4000), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(face.icon->uploads(), uploads + 2, 5000);
        tray.resizeIcon(32);
        QTRY_COMPARE_WITH_TIMEOUT(face.icon->uploads(), uploads + 3, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(inkPixels(onScreen(face.where()), Qt::black) > small * 3 / 2, 5000);
    }

    // The tray goes, handing the window back or taking it down with it: the icon never lands on
    // the desktop by itself, and docks at the next tray, of the other colour, which it reads.
    void leavesWithItsTray_data()
    {
        QTest::addColumn<int>("icons");
        QTest::newRow("keeps its icons") << int(PlainTray::keepsIcons);
        QTest::newRow("drops its icons") << int(PlainTray::dropsIcons);
    }
    void leavesWithItsTray()
    {
        QFETCH(int, icons);
        auto tray = std::make_unique<PlainTray>(QColor(0xdc, 0xda, 0xd5), PlainTray::Icons(icons));
        Icon face;
        QTRY_VERIFY_WITH_TIMEOUT(face.docked(), 5000);
        const xcb_window_t first = face.icon->window();
        QVERIFY2(tray->errors().isEmpty(), qPrintable(tray->errors().join(QLatin1Char('\n'))));
        tray.reset();
        QTRY_VERIFY_WITH_TIMEOUT(face.where().isNull(), 5000);
        QTest::qWait(200);
        QCOMPARE(shownOnTheDesktop(), 0);

        const QColor dark(0x20, 0x20, 0x28);
        tray = std::make_unique<PlainTray>(dark);
        QTRY_VERIFY_WITH_TIMEOUT(face.docked(), 5000);
        QVERIFY(face.icon->window() != first);
        QTRY_COMPARE_WITH_TIMEOUT(face.background(), std::optional(dark), 5000);
        face.icon->showFrame(Qt::white, 0);
        QTRY_VERIFY_WITH_TIMEOUT(inkPixels(onScreen(face.where()), Qt::white) > 40, 5000);
    }

    // The pointer resting on the icon shows its name, unless the tooltip is turned off (as over
    // the panel the icon opened).
    void showsItsNameUnlessTurnedOff()
    {
        PlainTray tray(QColor(0xdc, 0xda, 0xd5));
        Icon face;
        QTRY_VERIFY_WITH_TIMEOUT(face.docked(), 5000);
        const auto restOnTheIcon = [&] {
            QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                         {QStringLiteral("mousemove"), QStringLiteral("600"), QStringLiteral("400"),
                             QStringLiteral("sleep"), QStringLiteral("0.1"), QStringLiteral("mousemove"),
                             QString::number(face.where().center().x()),
                             QString::number(face.where().center().y())}),
                0);
        };
        restOnTheIcon();
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 5000);
        QCOMPARE(QToolTip::text(), title);
        face.icon->setToolTipShown(false);
        QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 2000);
        restOnTheIcon();
        QTest::qWait(1500);
        QVERIFY(!QToolTip::isVisible());
        face.icon->setToolTipShown(true);
        restOnTheIcon();
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 5000);
    }

    // Each frame shown is the frame on screen.
    void showsEachFrame()
    {
        PlainTray tray(QColor(0xdc, 0xda, 0xd5));
        Icon face;
        QTRY_VERIFY_WITH_TIMEOUT(face.docked(), 5000);
        const auto shown = [&] { return inkPixels(onScreen(face.where()), Qt::black); };
        QTRY_VERIFY_WITH_TIMEOUT(shown() > 40, 5000);
        const int first = shown();
        face.icon->showFrame(Qt::black, 1);
        QTRY_VERIFY_WITH_TIMEOUT(shown() > first * 3 / 2, 2000);
        face.icon->showFrame(Qt::black, 0);
        QTRY_COMPARE_WITH_TIMEOUT(shown(), first, 2000);
    }

    void onTheDesktopsTrays_data()
    {
        QTest::addColumn<int>("host");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("composited");
        const QColor light(0xdc, 0xda, 0xd5);
        const QColor dark(0x2b, 0x2b, 0x33);
        for (const bool composited : {false, true}) {
            const QString c = composited ? QStringLiteral(", composited") : QString();
            QTest::newRow(qPrintable(QStringLiteral("trayer light") + c))
                << int(TrayHost::trayer) << light << composited;
            QTest::newRow(qPrintable(QStringLiteral("trayer dark") + c))
                << int(TrayHost::trayer) << dark << composited;
            QTest::newRow(qPrintable(QStringLiteral("tint2 light") + c))
                << int(TrayHost::tint2) << light << composited;
            QTest::newRow(qPrintable(QStringLiteral("tint2 dark") + c))
                << int(TrayHost::tint2) << dark << composited;
        }
    }
    void onTheDesktopsTrays()
    {
        QFETCH(int, host);
        QFETCH(QColor, background);
        QFETCH(bool, composited);
        OwnCompositor compositor(
            composited ? QStringList {QStringLiteral("xcompmgr"), QStringLiteral("-c")} : QStringList {});
        QVERIFY(compositor.ready(composited));
        TrayHost tray(TrayHost::Kind(host), background);
        Icon face;
        QVERIFY(face.icon);
        QTRY_VERIFY_WITH_TIMEOUT(face.docked(), 10000);
        // tint2 offers an ARGB visual and blends the icon onto its panel; trayer offers none.
        QCOMPARE(face.icon->hasAlpha(), host == TrayHost::tint2);
        // Around the icon is the tray as the icon read it (trayer blends its tint with the
        // desktop), no box of another colour.
        QTRY_VERIFY_WITH_TIMEOUT(face.background() != std::nullopt, 5000);
        const QColor behind = *face.background();
        QCOMPARE(inkOn(behind), inkOn(background));
        const QColor ink = inkOn(behind);
        face.icon->showFrame(ink, 1);
        QTRY_VERIFY_WITH_TIMEOUT(inkPixels(onScreen(face.where()), ink) > 80, 5000);
        QVERIFY2(inkPixels(onScreen(face.where()), behind) > 100, qPrintable(behind.name()));
        const QString name = QString::fromLatin1(QTest::currentDataTag())
                                 .replace(QLatin1String(", "), QLatin1String("-"))
                                 .replace(QLatin1Char(' '), QLatin1Char('-'));
        keepPicture(trayCorner(), QStringLiteral("tray-icon-") + name);

        QSignalSpy clicked(face.icon.get(), &TrayIcon::clicked);
        click(face.where().center());
        QTRY_COMPARE_WITH_TIMEOUT(clicked.size(), 1, 5000);
    }

    // The host restarts under the running icon: it docks again and shows its frame.
    void docksAgainWhenTheHostRestarts_data()
    {
        QTest::addColumn<int>("host");
        QTest::newRow("trayer") << int(TrayHost::trayer);
        QTest::newRow("tint2") << int(TrayHost::tint2);
    }
    void docksAgainWhenTheHostRestarts()
    {
        QFETCH(int, host);
        const QColor light(0xdc, 0xda, 0xd5);
        TrayHost tray(TrayHost::Kind(host), light);
        Icon face;
        QTRY_VERIFY_WITH_TIMEOUT(face.docked(), 10000);
        tray.stop();
        QTRY_VERIFY_WITH_TIMEOUT(face.where().isNull(), 5000);
        tray.start();
        QTRY_VERIFY_WITH_TIMEOUT(face.docked(), 10000);
        face.icon->showFrame(Qt::black, 1);
        QTRY_VERIFY_WITH_TIMEOUT(inkPixels(onScreen(face.where()), Qt::black) > 80, 5000);
        QSignalSpy clicked(face.icon.get(), &TrayIcon::clicked);
        click(face.where().center());
        QTRY_COMPARE_WITH_TIMEOUT(clicked.size(), 1, 5000);
    }

    // A double click is one click, as on Qt's tray item: the panel it opens stays open.
    void aDoubleClickIsOneClick()
    {
        TrayHost tray(TrayHost::trayer, QColor(0xdc, 0xda, 0xd5));
        Icon face;
        QTRY_VERIFY_WITH_TIMEOUT(face.docked(), 10000);
        const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        QSignalSpy clicked(face.icon.get(), &TrayIcon::clicked);
        clicks(face.where().center(), 2, interval / 4);
        QTest::qWait(interval + 200);
        QCOMPARE(clicked.size(), 1);
        // Presses further apart are clicks of their own, and the third press of a triple click
        // starts again.
        clicks(face.where().center(), 2, interval + 200);
        QTRY_COMPARE_WITH_TIMEOUT(clicked.size(), 3, 5000);
        QTest::qWait(interval + 200);
        clicks(face.where().center(), 3, interval / 4);
        QTRY_COMPARE_WITH_TIMEOUT(clicked.size(), 5, 5000);
        QTest::qWait(interval + 200);
        QCOMPARE(clicked.size(), 5);
    }

private:
    std::optional<XErrorLog> m_xErrors;
};

KERPLIN_TEST(XEmbedTrayTest)
#include "XEmbedTrayTest.moc"
