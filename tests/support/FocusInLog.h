#pragma once

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace kerplin::test {

// The controls that took the keyboard's focus while it lives, in order: where a focus passed on
// its way, which a screen reader would have named.
class FocusInLog final : public QObject
{
public:
    FocusInLog() { qApp->installEventFilter(this); }

    // What took the focus since the last take, and forgets it (a control deleted since: null).
    QList<QWidget*> take()
    {
        QList<QWidget*> seen;
        for (const QPointer<QWidget>& widget : std::exchange(m_seen, {}))
            seen << widget.data();
        return seen;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::FocusIn && widget && !widget->isWindow())
            m_seen << widget;
        return false;
    }

private:
    QList<QPointer<QWidget>> m_seen;
};

} // namespace kerplin::test
