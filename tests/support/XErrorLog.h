#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QStringList>
#include <QTest>

#include <cstdlib>
#include <utility>
#include <xcb/xcb.h>

namespace kerplin::test {

// The X errors of the application's own X connection. Qt's xcb platform reports them only as
// debug messages of qt.qpa.xcb, so that category's debug level is turned on whatever the
// logging rules say, its errors are kept and its other debug messages dropped. One at a time,
// made once the test runs (in initTestCase: QtTest puts in its own message handler before).
class XErrorLog
{
public:
    XErrorLog()
    {
        s_log = this;
        s_previousHandler = qInstallMessageHandler(&handle);
        s_previousFilter = QLoggingCategory::installFilter(&filter);
    }
    ~XErrorLog()
    {
        QLoggingCategory::installFilter(s_previousFilter);
        qInstallMessageHandler(s_previousHandler);
        s_log = nullptr;
    }
    XErrorLog(const XErrorLog&) = delete;
    XErrorLog& operator=(const XErrorLog&) = delete;

    // The errors reported since the last call, once every request sent so far has been answered.
    QStringList take()
    {
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
            xcb_connection_t* c = x11->connection();
            std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        }
        // Qt reads the errors on its event thread and reports them from the event loop.
        QTest::qWait(100);
        return std::exchange(m_errors, {});
    }

private:
    static constexpr const char* category = "qt.qpa.xcb";

    static void filter(QLoggingCategory* c)
    {
        if (s_previousFilter)
            s_previousFilter(c);
        if (qstrcmp(c->categoryName(), category) == 0)
            c->setEnabled(QtDebugMsg, true);
    }

    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (s_log && type == QtDebugMsg && qstrcmp(context.category, category) == 0) {
            if (message.contains(QLatin1String("XCB error")))
                s_log->m_errors << message;
            return;
        }
        if (s_previousHandler)
            s_previousHandler(type, context, message);
    }

    QStringList m_errors;
    static inline XErrorLog* s_log = nullptr;
    static inline QtMessageHandler s_previousHandler = nullptr;
    static inline QLoggingCategory::CategoryFilter s_previousFilter = nullptr;
};

} // namespace kerplin::test
