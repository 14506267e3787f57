#pragma once

#include <QRect>

class QWidget;

namespace kerplin {

// Where a page stands in the frame every page shares: the frame's fixed width, padding all round,
// each page at the page width (reaching its bleed into the padding on both sides, a list whose
// rows' hover ground runs wider than the text above and below it) and at a height of its own.
class PageFrame final
{
public:
    static constexpr int frameWidth = 360;
    static constexpr int padding = 18;
    static constexpr int pageWidth = frameWidth - 2 * padding;

    // Lets `page` reach `points` beyond the page width on both sides, into the padding.
    static void setBleed(QWidget* page, int points);
    static int bleedOf(const QWidget* page);
    // The height `page` asks for at its width: height for width, else its size hint; 0 for none.
    static int heightOf(QWidget* page);
    // Where `page` stands in the frame, moved `offset` points sideways.
    static QRect rectOf(QWidget* page, double offset = 0);
};

} // namespace kerplin
