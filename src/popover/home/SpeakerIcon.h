#pragma once

#include <QWidget>

namespace kerplin {

// A small loudspeaker in the caption colour, with or without sound waves, at the ends of the
// volume slider. Accessibility skips it.
class SpeakerIcon final : public QWidget
{
    Q_OBJECT
public:
    static constexpr double glyphHeight = 9;

    explicit SpeakerIcon(int waves, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_waves;
};

} // namespace kerplin
