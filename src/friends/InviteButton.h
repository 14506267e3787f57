#pragma once

#include "ui/DynamicColor.h"

#include <QAbstractButton>

namespace kerplin {

// One of the two invite buttons: its text in the pixel font, centred on a rounded rectangle
// that takes the row's share of the width, with an optional border inside its edge and an
// optional checkmark before the text. The whole rectangle takes clicks.
class InviteButton final : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int minimumHeight = 40;
    static constexpr qreal cornerRadius = 10;
    static constexpr qreal checkmarkSpacing = 6;

    struct Look
    {
        QString text;
        const DynamicColor* textColor = nullptr;
        const DynamicColor* fill = nullptr;
        // None: no border.
        const DynamicColor* border = nullptr;
        bool checkmark = false;

        bool operator==(const Look&) const = default;
    };

    explicit InviteButton(Look look, QWidget* parent = nullptr);

    const Look& look() const { return m_look; }
    void setLook(const Look& look);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
};

} // namespace kerplin
