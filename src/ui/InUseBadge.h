#pragma once

#include <QString>
#include <QWidget>

namespace kerplin {

// The capsule that marks what is in use ("사용 중", "착용 중"): a green dot and the title on a
// soft fill. Its size follows the title; it lets clicks through.
class InUseBadge final : public QWidget
{
    Q_OBJECT
public:
    explicit InUseBadge(QString title, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
};

} // namespace kerplin
