/*
 * Turns the enter, leave and press events of our own tray window into a delayed tooltip and single
 * clicks. Entering starts a 700 ms single-shot timer that shows the tip at the cursor. Leaving,
 * pressing, reset, or turning tips off stops the timer.
 */
#include "TrayPointer.h"

#include <QCursor>
#include <QGuiApplication>
#include <QStyleHints>
#include <QToolTip>

namespace kerplin {

TrayPointer::TrayPointer(QObject* parent)
    : QObject(parent)
{
    m_toolTipTimer.setSingleShot(true);
    m_toolTipTimer.setInterval(700);
    // The checks run when the timer fires, so a text or flag changed during the wait still counts;
    // an empty tip shows nothing.
    connect(&m_toolTipTimer, &QTimer::timeout, this, [this] {
        if (!m_toolTipShown || m_toolTip.isEmpty())
            return;
        // Qt keeps one palette for every tooltip.
        if (m_toolTipPalette)
            QToolTip::setPalette(*m_toolTipPalette);
        QToolTip::showText(QCursor::pos(), m_toolTip);
    });
}

void TrayPointer::setToolTipShown(bool shown)
{
    m_toolTipShown = shown;
    if (!shown)
        hideToolTip();
}

void TrayPointer::entered()
{
    m_toolTipTimer.start();
}

void TrayPointer::left()
{
    m_toolTipTimer.stop();
    QToolTip::hideText();
}

void TrayPointer::pressed(int button, quint32 time)
{
    left();
    if (button != 1)
        return;
    // A third press is a new click again.
    const auto interval = quint32(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    // Unsigned subtraction keeps the gap right across a wrap of the server's 32-bit clock: a first
    // press at 4294967200 and a second at 100 give 196.
    if (m_firstPressTime && quint32(time - *m_firstPressTime) < interval) {
        m_firstPressTime.reset();
        return;
    }
    m_firstPressTime = time;
    Q_EMIT clicked();
}

void TrayPointer::reset()
{
    m_toolTipTimer.stop();
    m_firstPressTime.reset();
}

void TrayPointer::hideToolTip()
{
    m_toolTipTimer.stop();
    // Only our own text is hidden, so a tooltip another window put up meanwhile stays.
    if (QToolTip::isVisible() && QToolTip::text() == m_toolTip)
        QToolTip::hideText();
}

} // namespace kerplin
