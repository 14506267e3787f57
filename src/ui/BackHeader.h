#pragma once

#include <QWidget>

namespace kerplin {

class BackButton;
class LineText;

// The row a sub-page begins with: the back button, then the page's title in the pixel font, at
// the leading edge of the full width.
class BackHeader final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int spacing = 8;

    explicit BackHeader(const QString& title, QWidget* parent = nullptr);

    BackButton* backButton() const { return m_back; }
    LineText* title() const { return m_title; }

Q_SIGNALS:
    // Each time the back button is activated.
    void backPressed();

private:
    BackButton* m_back;
    LineText* m_title;
};

} // namespace kerplin
