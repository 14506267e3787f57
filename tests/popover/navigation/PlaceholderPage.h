#pragma once

#include "popover/navigation/PopoverPage.h"

#include <QWidget>

namespace kerplin {

class PopoverNavigation;

// Stands in for a page a test does not build for real: a sub-page gets its back row, so the user
// is never stuck on it; the home and sign-in pages are an empty band.
class PlaceholderPage final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int emptyHeight = 120;

    PlaceholderPage(PopoverPage page, PopoverNavigation& navigation, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_header = nullptr;
};

} // namespace kerplin
