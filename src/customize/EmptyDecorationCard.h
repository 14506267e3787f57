#pragma once

#include <QWidget>

namespace kerplin {

// Takes the carousel's place while the catalog has no decoration at all.
class EmptyDecorationCard final : public QWidget
{
    Q_OBJECT
public:
    static const QString text;
    static constexpr int minimumHeight = 160;

    explicit EmptyDecorationCard(QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(324, minimumHeight); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kerplin
