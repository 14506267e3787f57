#pragma once

#include <QWidget>

namespace kerplin {

// A friend's presence on the profile page: a small dot, green while working, then the
// presence text; both in the caption colour while the friend is away.
class ProfilePresenceLine final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int dot = 6;
    static constexpr int spacing = 5;

    explicit ProfilePresenceLine(QWidget* parent = nullptr);

    void set(const QString& text, bool away);
    const QString& text() const { return m_text; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    bool m_away = true;
};

} // namespace kerplin
