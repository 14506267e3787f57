#pragma once

#include <QAbstractButton>

namespace kerplin {

// The own profile's small bordered button: its title in the small text font and the page's
// text colour, on a rounded surface with a thin line around it. The whole rectangle takes
// clicks; disabled, it is drawn dimmed. While it confirms what it just did ("복사했어요") it takes
// no press but keeps its full strength and the focus: a confirmation, not an unavailable control.
class SmallButton final : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int height = 28;
    static constexpr int horizontalPadding = 12;
    static constexpr qreal radius = 10;
    static constexpr double disabledOpacity = 0.45;

    explicit SmallButton(const QString& title, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setConfirming(bool confirming);
    bool isConfirming() const { return m_confirming; }
    double opacity() const { return isEnabled() ? 1.0 : disabledOpacity; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool hitButton(const QPoint& pos) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool m_confirming = false;
};

} // namespace kerplin
