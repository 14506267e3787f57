#pragma once

#include <QAbstractButton>

namespace kerplin {

// The own profile's small bordered button: its title in the small text font and the page's
// text colour, on a rounded surface with a thin line around it. The whole rectangle takes
// clicks; disabled, it is drawn dimmed.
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
    double opacity() const { return isEnabled() ? 1.0 : disabledOpacity; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};

} // namespace kerplin
