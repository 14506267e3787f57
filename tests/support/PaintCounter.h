#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace kerplin::test {

// Counts the paint events a widget receives, to tell whether it redraws when nothing changed.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

} // namespace kerplin::test
