#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace kerplin {

// The keyboard between a list row and the pill it shows while the row or the pill has the focus
// (the squish pill, the show-again pill): Tab goes from the row to its pill and on. Shift+Tab
// from the stop after the row reaches the pill first, as Tab reaches it last (the pill shows only
// once its row has the focus, so Qt's chain passed over it), and from the pill the row. It tells
// the row each time the focus comes to or leaves either (focusChanged), for the row's hover look.
class RowPillFocus final : public QObject
{
    Q_OBJECT
public:
    explicit RowPillFocus(QWidget* row);

    // The pill, once the row has made it.
    void setPill(QWidget* pill);
    // Whether the row or its pill has the focus.
    bool isFocused() const;

Q_SIGNALS:
    void focusChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_row;
    QPointer<QWidget> m_pill;
    // The pill gave the focus back by Shift+Tab: the row, not the pill again, takes it.
    bool m_pillBacktabbed = false;
};

} // namespace kerplin
