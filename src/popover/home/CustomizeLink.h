#pragma once

#include <QAbstractButton>

namespace kerplin {

// "꾸미기 ›" in the home page's header, with a small dot while a new decoration waits to be
// seen; it opens the customize page.
class CustomizeLink final : public QAbstractButton
{
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("꾸미기 ›");
    static constexpr int dotSide = 6;
    static constexpr int spacing = 4;

    explicit CustomizeLink(QWidget* parent = nullptr);

    bool showsDot() const { return m_dot; }
    void setShowsDot(bool dot);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_dot = false;
};

} // namespace kerplin
