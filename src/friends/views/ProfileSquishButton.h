#pragma once

#include <QAbstractButton>

namespace kerplin {

// The profile page's big squish button: its text in the pixel font on an ink slab across the
// page's width, the whole slab the hit area, dimmed while the squish cools down.
class ProfileSquishButton final : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int minimumHeight = 48;
    static constexpr double radius = 14;

    explicit ProfileSquishButton(QWidget* parent = nullptr);

    void setOpacity(double opacity);
    double opacity() const { return m_opacity; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_opacity = 1.0;
};

} // namespace kerplin
