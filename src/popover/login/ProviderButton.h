#pragma once

#include "LoginLook.h"
#include "base/Scheduler.h"
#include "model/AuthProvider.h"
#include "ui/AuthProviderLogos.h"
#include "ui/DynamicColor.h"

#include <QAbstractButton>
#include <QImage>

#include <optional>

namespace kerplin {

class ProgressSpinner;

// One sign-in provider's button: a full-width rounded rectangle with the provider's mark (or a
// busy indicator) and a text centred in it. GitHub's is the filled, primary one; Google's is
// outlined. The whole rectangle takes clicks.
class ProviderButton final : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int minimumHeight = 40;
    static constexpr int iconSide = 16;
    static constexpr int iconSpacing = 8;
    static constexpr qreal cornerRadius = 10;

    // `logo` is the provider's mark or none (then the button has its text only); it has to
    // outlive the button.
    ProviderButton(AuthProvider provider, const std::optional<ProviderLogo>& logo,
        Scheduler& scheduler = Scheduler::main(), QWidget* parent = nullptr);

    AuthProvider provider() const { return m_provider; }

    // Text and name, busy indicator (in place of the mark), whether it takes clicks, and the
    // opacity of everything drawn.
    void apply(const LoginLook::Button& look);
    bool showsProgress() const { return m_showsProgress; }
    double opacity() const { return m_opacity; }

    const DynamicColor& textColor() const;
    const DynamicColor& fillColor() const;
    // Clear when the button has no border.
    const DynamicColor& borderColor() const;

    ProgressSpinner* spinner() const { return m_spinner; }
    // Where the mark or the busy indicator goes; empty when there is neither.
    QRect iconRect() const;
    QRect textRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool hasIcon() const { return m_showsProgress || m_logo.has_value(); }
    // The icon and the text side by side, centred.
    int contentWidth() const;
    void placeSpinner();
    QImage logoImage(const QColor& color, qreal devicePixelRatio);

    AuthProvider m_provider;
    const std::optional<ProviderLogo>& m_logo;
    ProgressSpinner* m_spinner;
    bool m_showsProgress = false;
    double m_opacity = 1.0;
    // The mark last drawn, kept while its colour and the screen's density stay.
    QImage m_logoImage;
    QColor m_logoColor;
};

} // namespace kerplin
