#pragma once

#include "customize/GlimmerbySeason.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class QPainter;

namespace kerplin {

class DynamicColor;

// Two pets side by side, overlapping by two and a half cells, standing on the bottom edge of the
// season's backdrop, which is stretched to the stage's 117 : 50 proportions (or a flat colour
// when the season has no picture). The pets are the caller's widgets, made on the stage, centred on their
// 16-cell squares; the stage clips them.
//
// The stage takes the presses and hands each to the pet whose square it falls on, the mate's
// first: the pets' widgets reach past their squares (for the particles) and overlap.
class GlimmerbyStage final : public QWidget
{
    Q_OBJECT
public:
    GlimmerbyStage(const glimmerby::Backdrops& backdrops, GlimmerbySeason season, int scale, int width,
        QWidget* parent = nullptr);

    // The height of a stage `width` points wide, rounded half away from zero (324 → 138).
    static int heightFor(double width);
    // The 16-cell square of the user's pet (0) or the mate's (1) on a stage `width` wide.
    static QRectF petFrame(double width, int scale, int index);
    // The backdrop over `rect`, drawn from a bitmap of exactly its pixel size; `flat` where the
    // season has no picture.
    static void paintBackdrop(QPainter& painter, const glimmerby::Backdrops& backdrops,
        GlimmerbySeason season, const QRectF& rect, double pixelsPerPoint, const QColor& flat);

    GlimmerbySeason season() const { return m_season; }
    void setSeason(GlimmerbySeason season);
    // Clips the stage to a rounded rectangle and strokes its edge with `outline` (1 point).
    void setRounding(qreal radius, const DynamicColor* outline);
    // Puts `pet`, made with the stage as its parent, in place of the user's pet (0) or the mate's
    // (1); the old one is deleted.
    void setPet(int index, QWidget* pet);
    QWidget* me() const { return m_me; }
    QWidget* friendPet() const { return m_friend; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    class Outline;

    void placePets();
    // The pet whose square holds `point`, the mate's first.
    QWidget* petAt(QPointF point) const;

    glimmerby::Backdrops m_backdrops;
    GlimmerbySeason m_season;
    int m_scale;
    QPointer<QWidget> m_me;
    QPointer<QWidget> m_friend;
    QPointer<QWidget> m_pressed;
    qreal m_radius = 0;
    Outline* m_outline = nullptr;
    // The stretched backdrop of the last paint, kept while size, scale and season stay.
    QImage m_backdrop;
    GlimmerbySeason m_backdropSeason;
};

} // namespace kerplin
