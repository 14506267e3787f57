#pragma once

#include <QWidget>

namespace kerplin {

// A full-width line one point high in the divider colour, between the blocks of a page.
class DividerLine final : public QWidget
{
    Q_OBJECT
public:
    explicit DividerLine(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kerplin
