#pragma once

#include "model/StatusIcon.h"

#include <QAbstractButton>

#include <optional>

namespace kerplin {

class StatusBadge;

// The status badge at the corner of the own pet in the home page's header, as a button that
// opens and closes the status tray. Only its circle takes clicks.
class StatusBadgeButton final : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int side = 26;
    static inline const QString pickTitle = QStringLiteral("상태 아이콘 고르기");

    explicit StatusBadgeButton(QWidget* parent = nullptr);

    // The icon shown, and whether the circle is lit (while the tray is open).
    void setLook(std::optional<StatusIcon> icon, bool highlighted);
    StatusBadge* badge() const { return m_badge; }

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    StatusBadge* m_badge;
};

} // namespace kerplin
