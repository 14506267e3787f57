#pragma once

#include <QWidget>

namespace kerplin {

// A group's title line in the friends list ("작업 중 3"): small caption text at the bottom
// leading corner of a frame 24 high.
class SectionTitle final : public QWidget
{
    Q_OBJECT
public:
    explicit SectionTitle(const QString& text = {}, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);

    QSize sizeHint() const override;

    // Draws a title in `box` as the title line does, in the colours of `widget`'s window; the fold
    // toggles share it.
    static void paintTitle(QPainter& painter, const QRect& box, const QString& text, const QWidget* widget);
    // Where a title's text stands in its `box`: at the bottom, clear of a focus ring's room.
    static QRect textBox(const QRect& box, const QFontMetrics& metrics);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

} // namespace kerplin
