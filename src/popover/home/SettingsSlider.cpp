#include "SettingsSlider.h"

#include "ui/AccessibleAvailability.h"
#include "ui/Palette.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleOptionSlider>

namespace kerplin {

namespace {

// A press anywhere on the track takes the knob there, as the desktop's own sliders do.
class JumpingSliderStyle final : public QProxyStyle
{
public:
    // Made with the widget it is set on as its parent: a widget does not own its style.
    explicit JumpingSliderStyle(QObject* parent) { setParent(parent); }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
        QStyleHintReturn* returnData) const override
    {
        if (hint == SH_Slider_AbsoluteSetButtons)
            return Qt::LeftButton;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_SliderLength || metric == PM_SliderThickness)
            return SettingsSlider::knobSide;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// The slider as accessibility sees it: a slider whose value reads as the owner's text.
class SettingsSliderAccessible final : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit SettingsSliderAccessible(SettingsSlider* slider)
        : QAccessibleWidget(slider, QAccessible::Slider)
    { }
    SettingsSlider* slider() const { return static_cast<SettingsSlider*>(widget()); }

    // Unavailable, it has no value to step or set: the bridge offers Increase and Decrease on
    // every value, and its description still reads the value's text.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return AccessibleAvailability::isAvailable(*this) ? static_cast<QAccessibleValueInterface*>(this)
                                                              : nullptr;
        return QAccessibleWidget::interface_cast(type);
    }
    // The AT-SPI bridge hands screen readers only the number of the value interface, never the
    // value's text: the description carries it too, as the text a screen reader reads after the
    // slider's name and number.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value || (t == QAccessible::Description && !slider()->valueText().isEmpty()))
            return slider()->valueText();
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return slider()->value(); }
    void setCurrentValue(const QVariant& value) override
    {
        if (AccessibleAvailability::isAvailable(*this))
            slider()->setValue(value.toInt());
    }
    QVariant maximumValue() const override { return slider()->maximum(); }
    QVariant minimumValue() const override { return slider()->minimum(); }
    QVariant minimumStepSize() const override { return slider()->singleStep(); }
};

QAccessibleInterface* accessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(SettingsSlider::staticMetaObject.className()) && object->isWidgetType())
        return new SettingsSliderAccessible(static_cast<SettingsSlider*>(object));
    return nullptr;
}

// Installed as the program loads, before any widget exists, as AccessibleControl's factory is.
void installFactory()
{
    QAccessible::installFactory(accessibleFactory);
}
Q_CONSTRUCTOR_FUNCTION(installFactory)

} // namespace

SettingsSlider::SettingsSlider(QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
{
    setStyle(new JumpingSliderStyle(this));
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SettingsSlider::setValueText(const QString& text)
{
    if (text == m_valueText)
        return;
    m_valueText = text;
    QAccessibleValueChangeEvent event(this, value());
    QAccessible::updateAccessibility(&event);
    QAccessibleEvent description(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&description);
}

QRect SettingsSlider::knobRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

QSize SettingsSlider::sizeHint() const
{
    return {QSlider::sizeHint().width(), sliderHeight};
}

void SettingsSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF knob = QRectF(knobRect());
    const QPointF centre(knob.center().x(), rect().height() / 2.0);
    const double half = knobSide / 2.0;
    const QRectF track(half, (rect().height() - trackHeight) / 2.0, rect().width() - knobSide, trackHeight);
    const double radius = trackHeight / 2.0;
    QPainterPath whole;
    whole.addRoundedRect(track, radius, radius);
    painter.fillPath(whole, Palette::line().current(this));
    QPainterPath filled;
    filled.addRoundedRect(
        QRectF(track.left() - radius, track.top(), centre.x() - track.left() + radius, trackHeight), radius,
        radius);
    painter.fillPath(filled, Palette::ink().current(this));

    const QRectF circle(centre.x() - half, centre.y() - half, knobSide, knobSide);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::shadow().current(this));
    painter.drawEllipse(circle.translated(0, 0.5).adjusted(-0.5, -0.5, 0.5, 0.5));
    painter.setBrush(Palette::background().current(this));
    painter.drawEllipse(circle);
    painter.setPen(QPen(Palette::line().current(this), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace kerplin
