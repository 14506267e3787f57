#pragma once

#include "model/StatusIcon.h"
#include "ui/DynamicColor.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <optional>

namespace kerplin {

class StatusTrayButton;

// The floating picker of a status icon: a button per icon and one for none on a glass bubble
// whose caret points up at the badge that opened it. It shows the selection its owner sets and
// reports each press through `picked` without changing anything
// itself: pressing the selected icon again reports that icon, the cross reports none.
//
// To assistive technology it is a group named as the picker, with the icon chosen now: a screen
// reader says so as the focus comes into it.
//
// The widget is larger than its 249 x 42 layout frame: the caret stands above it and the shadow
// falls around and below it. Place it with moveFrameTo(). Presses in the bubble stop there;
// presses beside it, on the shadow, go on to the parent.
class StatusTray final : public QWidget
{
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("상태 아이콘");
    // Its key for the focus's way back (see FocusHandOver), which the badge that opens it carries
    // too: the focus that leaves the tray goes back to the badge.
    static inline const QString returnKey = QStringLiteral("status");

    // The surface colour at 0.55 opacity, laid over the glass's base.
    static const DynamicColor& glassTint();
    // What the picker is called with `selected` chosen: "상태 아이콘, 지금 음악".
    static QString accessibleTitle(std::optional<StatusIcon> selected);

    explicit StatusTray(std::optional<StatusIcon> selected = std::nullopt, QWidget* parent = nullptr);

    std::optional<StatusIcon> selected() const { return m_selected; }
    void setSelected(std::optional<StatusIcon> selected);

    // The layout frame in the widget's own coordinates.
    QRect frameRect() const;
    // Moves the widget so that its layout frame's top left lies at `topLeft` in the parent.
    void moveFrameTo(QPoint topLeft);

    StatusTrayButton* button(StatusIcon icon) const;
    StatusTrayButton* noIconButton() const { return m_noIcon; }

Q_SIGNALS:
    void picked(std::optional<StatusIcon> icon);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void pick(std::optional<StatusIcon> icon);

    std::optional<StatusIcon> m_selected;
    std::array<StatusTrayButton*, 6> m_buttons {};
    StatusTrayButton* m_noIcon = nullptr;
    QImage m_shadow; // made on first paint, at the screen's pixel ratio
};

} // namespace kerplin
