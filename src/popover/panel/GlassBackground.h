#pragma once

#include "model/Appearance.h"

#include <QWidget>

namespace kerplin {

// The popover's whole visible surface: the glass of GlassStyle, clipped to the panel's rounded
// outline, with its edge drawn just inside that outline. It fills its parent behind the content
// and lets every click through.
class GlassBackground final : public QWidget
{
    Q_OBJECT
public:
    explicit GlassBackground(QWidget* parent = nullptr);

    void setAppearance(Appearance appearance);
    Appearance appearance() const { return m_appearance; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Appearance m_appearance = Appearance::light;
};

} // namespace kerplin
