#pragma once

#include "ui/AccessibleControl.h"
#include "ui/DynamicColor.h"

#include <QAbstractButton>
#include <QFont>

#include <optional>

namespace kerplin {

// The pages' rounded text button: one short title centred on a rounded rectangle or a capsule,
// with an optional fill, a thin border inside its edge and a mark (a checkmark, the share
// symbol) before the title. What differs from place to place is its `Style`; the presets below
// are the ones the pages use. The whole shape takes clicks. While it holds a confirmation
// ("복사했어요") it takes no press but keeps its strength and the focus: a confirmation, not a
// greyed-out control; assistive technology hears it as unavailable, since nothing it offers
// would act.
class RoundedTextButton final : public QAbstractButton, public AccessibleControl
{
    Q_OBJECT
public:
    enum class Mark { none, checkmark, share };

    struct Style
    {
        QFont font;
        // None: the page's text colour, which the popover hands down.
        const DynamicColor* text = nullptr;
        const DynamicColor* fill = nullptr;
        // The fill while held; none: the same fill.
        const DynamicColor* pressedFill = nullptr;
        // A 1-point line inside the shape's edge, over the fill.
        const DynamicColor* border = nullptr;
        // A capsule's ends are half its height round, whatever `radius` says.
        bool capsule = false;
        qreal radius = 0;
        int height = 0;
        int horizontalPadding = 12;
        // Zero: as wide as the title (and mark) with the padding either side, rounded up to
        // whole points.
        int preferredWidth = 0;
        // Expanding: takes the row's share of the width rather than its own.
        QSizePolicy::Policy widthPolicy = QSizePolicy::Fixed;
        // Laid out with the title as one row, centred.
        Mark mark = Mark::none;
        // The whole button's strength while disabled.
        double disabledOpacity = 1.0;
        Qt::FocusPolicy focusPolicy = Qt::TabFocus;
        bool pointingCursor = true;
        // The focus ring's corner radius where it is not the ring's default.
        std::optional<qreal> focusRadius;

        bool operator==(const Style&) const = default;

        // The own profile's small button on the surface with a line around it, dimmed disabled.
        static Style bordered();
        // The button beside a rounded field ("확인"), a deeper ground while held.
        static Style field();
        // A capsule of the friends list; the opacity of `fill` can be lowered apart.
        static Style pill(const DynamicColor& text, const DynamicColor& fill,
            const DynamicColor* outline = nullptr, int horizontalPadding = 14);
        // One of a row of wide buttons in the pixel font, each taking its share of the width.
        static Style wide(const DynamicColor* text, const DynamicColor* fill, const DynamicColor* border,
            Mark mark = Mark::none);
        // The full-width button under a customize stage: filled with ink, or quiet on the
        // surface with a line.
        static Style action(bool strong);
        // A slab across its row filled with `fill`, its title in the pixel font in the
        // background colour (the friend profile's squish button, today's mate's share button).
        static Style slab(const DynamicColor& fill, qreal radius, int height, Mark mark = Mark::none);
    };

    RoundedTextButton(const Style& style, const QString& title, QWidget* parent = nullptr);

    const Style& style() const { return m_style; }
    void setStyle(const Style& style);
    // The title; it names the button for accessibility too, unless an accessible name is set.
    // A title that comes back to the one before it with no press in between (a confirmation that
    // ends) is a quiet change of name: a screen reader learns it without saying it.
    void setTitle(const QString& title);

    void setConfirming(bool confirming);
    bool isConfirming() const { return m_confirming; }
    // The fill's own opacity, below the whole button's.
    void setFillOpacity(double opacity);
    double fillOpacity() const { return m_fillOpacity; }
    // The whole button's opacity, as while it fades in or out with its row's hover look.
    void setOpacity(double opacity);
    // What the button is drawn with: its own opacity, dimmed while disabled.
    double opacity() const { return m_opacity * (isEnabled() ? 1.0 : m_style.disabledOpacity); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // A push button for assistive technology; while it confirms, an unavailable one that offers
    // no action, though it keeps the focus.
    QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    void addAccessibleState(QAccessible::State& state) const override;
    QStringList accessibleActionNames() const override;
    void doAccessibleAction(const QString& name) override;

protected:
    bool hitButton(const QPoint& pos) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyStyle();
    // The mark's width and the room after it; nothing without a mark.
    qreal markWidth() const;
    qreal titleWidth() const;

    Style m_style;
    QString m_titleBefore;
    bool m_pressedSinceRetitle = false;
    bool m_confirming = false;
    double m_fillOpacity = 1.0;
    double m_opacity = 1.0;
};

} // namespace kerplin
