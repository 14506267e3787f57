#pragma once

#include <QSlider>
#include <QString>

namespace kerplin {

// The settings' small slider: a thin track filled with ink up to a round knob. A press on the
// track moves the knob there and goes on as a drag, so every change by the pointer ends with
// sliderReleased(). Accessibility reads valueText() as the slider's value (a name or a
// percentage, not the raw step) and, for screen readers on the AT-SPI bus, as its description.
class SettingsSlider final : public QSlider
{
    Q_OBJECT
public:
    static constexpr int sliderHeight = 18;
    static constexpr int knobSide = 14;
    static constexpr int trackHeight = 4;

    explicit SettingsSlider(QWidget* parent = nullptr);

    QString valueText() const { return m_valueText; }
    void setValueText(const QString& text);

    // The knob's frame now, where a press takes hold of it.
    QRect knobRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_valueText;
};

} // namespace kerplin
