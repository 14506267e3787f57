#pragma once

#include <QWidget>

namespace kerplin {

// The tray face, stretched halfway and with open eyes, as a small picture beside the size
// slider: `width` points wide and 9/11 of that tall, in the caption colour. Accessibility skips
// it.
class SizeIcon final : public QWidget
{
    Q_OBJECT
public:
    explicit SizeIcon(int width, QWidget* parent = nullptr);

    static QSize frameFor(int width);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kerplin
