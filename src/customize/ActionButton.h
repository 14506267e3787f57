#pragma once

#include <QAbstractButton>

namespace kerplin {

// The full-width button under a customize stage: the pixel-font title on a rounded rectangle,
// either filled with the page's ink (the strong form) or the surface colour with a thin line
// (the quiet form). The whole rectangle takes clicks.
class ActionButton final : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Form { strong, quiet };

    static constexpr int minimumHeight = 40;
    static constexpr double radius = 12;

    ActionButton(const QString& title, Form form, QWidget* parent = nullptr);

    Form form() const { return m_form; }
    void setForm(Form form);

    QSize sizeHint() const override { return QSize(120, minimumHeight); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    Form m_form;
};

} // namespace kerplin
