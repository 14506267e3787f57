#pragma once

#include "friends/Friend.h"
#include "model/Decoration.h"
#include "model/PetKind.h"

#include <QAbstractButton>

#include <optional>

namespace kerplin {

class PetSpriteView;

// The home page's row for today's mate: both pets small and still, "오늘의 글리머비" over the
// mate's name, and a chevron. The whole row is a button that opens the today's-mate page (its
// `clicked`); it lights up under the pointer.
class GlimmerbyEntry final : public QAbstractButton
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral("오늘의 글리머비");

    GlimmerbyEntry(
        PetKind myPet, std::optional<Decoration> myDecoration, Friend mate, QWidget* parent = nullptr);

    const Friend& mate() const { return m_mate; }
    bool isHovering() const { return m_hovering; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placePets();

    Friend m_mate;
    PetSpriteView* m_myPet;
    PetSpriteView* m_matePet;
    bool m_hovering = false;
};

} // namespace kerplin
