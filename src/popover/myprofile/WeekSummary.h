#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace kerplin {

// The own profile's line about this week: "이번 주" and the week's working time at the leading
// edge, and, when the user has friends, the days spent working together at the trailing edge,
// all standing on one baseline.
class WeekSummary final : public QWidget
{
    Q_OBJECT
public:
    static inline const QString label = QStringLiteral("이번 주");
    static constexpr int spacing = 8;

    explicit WeekSummary(QWidget* parent = nullptr);

    // `together`: "친구와 3일", or none without friends.
    void set(const QString& time, const std::optional<QString>& together);
    const QString& timeText() const { return m_time; }
    const std::optional<QString>& togetherText() const { return m_together; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_time;
    std::optional<QString> m_together;
};

} // namespace kerplin
