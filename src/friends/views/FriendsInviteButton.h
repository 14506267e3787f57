#pragma once

#include <QAbstractButton>

namespace kerplin {

// The friends header's invite button: a person with a plus and "초대", plain, with the whole
// label taking clicks.
class FriendsInviteButton final : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int symbolSize = 11;
    static constexpr int spacing = 4;

    explicit FriendsInviteButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kerplin
