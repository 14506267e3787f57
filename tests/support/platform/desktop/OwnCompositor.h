#pragma once

#include "platform/desktop/CompositingManager.h"

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace kerplin::test {

// The whole screen as the X server shows it, composited or not.
inline QImage screenshot()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// A compositing manager started for one test on the test's own X server
// (tests/support/own-display.sh, white root), stopped when it goes. An empty command runs none.
class OwnCompositor
{
public:
    explicit OwnCompositor(const QStringList& command)
    {
        if (command.isEmpty())
            return;
        m_process.start(command.first(), command.mid(1));
    }
    ~OwnCompositor()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(3000);
        QTRY_VERIFY_WITH_TIMEOUT(!CompositingManager::isRunning(), 5000);
    }
    // Whether it runs as asked: none when none was asked for, else one that has taken the
    // screen and painted it once.
    bool ready(bool asked)
    {
        if (!asked)
            return !CompositingManager::isRunning();
        if (!m_process.waitForStarted(5000))
            return false;
        QElapsedTimer waited;
        waited.start();
        while (!CompositingManager::isRunning() && waited.elapsed() < 5000)
            QTest::qWait(20);
        // Some paint the screen only where something changes: a window over all of it, shown
        // and hidden, makes them paint the whole desktop before a test looks at it.
        QWidget cover;
        cover.setGeometry(QGuiApplication::primaryScreen()->geometry());
        cover.show();
        QTest::qWaitForWindowExposed(&cover);
        cover.hide();
        // The desktop is painted once the X server's own white root is gone (the compositors
        // paint a grey one without a wallpaper) and stays as it is.
        const QPoint middle = QGuiApplication::primaryScreen()->geometry().center();
        QImage last;
        while (waited.elapsed() < 10000) {
            QTest::qWait(150);
            const QImage now = screenshot();
            if (now.pixel(middle) != qRgb(255, 255, 255) && now == last)
                break;
            last = now;
        }
        return CompositingManager::isRunning();
    }

private:
    QProcess m_process;
};

// The compositors a window must look right under, by name: none, one without shadows, and two
// that draw shadows. Each holds the command, empty for none.
inline QList<QPair<const char*, QStringList>> compositorCommands()
{
    return {
        {"none", {}},
        {"xcompmgr", {QStringLiteral("xcompmgr")}},
        {"xcompmgr -c", {QStringLiteral("xcompmgr"), QStringLiteral("-c")}},
        {"picom shadows",
            {QStringLiteral("picom"), QStringLiteral("--config"), QStringLiteral("/dev/null"),
                QStringLiteral("--backend"), QStringLiteral("xrender"), QStringLiteral("--shadow")}},
    };
}

// One data row per compositor, with its command.
inline void addCompositorRows()
{
    QTest::addColumn<QStringList>("compositor");
    for (const auto& [name, command] : compositorCommands())
        QTest::newRow(name) << command;
}

} // namespace kerplin::test
