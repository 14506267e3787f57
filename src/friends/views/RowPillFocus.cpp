/*
 * Filters focus events on a row and its pill. Each focus change is reported through focusChanged.
 * A backward Tab arriving at the row is sent on to the pill first, unless the pill just gave the
 * focus up by Shift+Tab.
 */
#include "RowPillFocus.h"

#include <QFocusEvent>
#include <QWidget>

#include <utility>

namespace kerplin {

RowPillFocus::RowPillFocus(QWidget* row)
    : QObject(row)
    , m_row(row)
{
    row->installEventFilter(this);
}

void RowPillFocus::setPill(QWidget* pill)
{
    if (pill == m_pill)
        return;
    m_pill = pill;
    pill->installEventFilter(this);
}

bool RowPillFocus::isFocused() const
{
    // The pill is a QPointer, so a destroyed pill counts as not focused.
    return m_row->hasFocus() || (m_pill && m_pill->hasFocus());
}

bool RowPillFocus::eventFilter(QObject* watched, QEvent* event)
{
    const bool in = event->type() == QEvent::FocusIn;
    if ((!in && event->type() != QEvent::FocusOut) || (watched != m_row && watched != m_pill))
        return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (watched == m_pill && !in)
        m_pillBacktabbed = reason == Qt::BacktabFocusReason;
    // The row shows its pill now, before a backward Tab is passed on to it.
    Q_EMIT focusChanged();
    if (watched == m_row && in) {
        // The flag is cleared on every focus-in of the row, so it steers only that one arrival.
        const bool fromPill = std::exchange(m_pillBacktabbed, false);
        if (reason == Qt::BacktabFocusReason && !fromPill && m_pill && m_pill->isVisible()
            && m_pill->isEnabled())
            m_pill->setFocus(Qt::BacktabFocusReason);
    }
    // Returning false lets every event still reach the watched widget.
    return false;
}

} // namespace kerplin
