#pragma once

#include "model/PetExpression.h"
#include "model/PetKind.h"

#include <QWidget>

namespace kerplin {

class PetSpriteView;
class WrappedText;

// The sign-in page's introduction card: the user's pet standing still, the title, the tagline
// and what signing in brings, on a rounded card of the stage colour.
class LoginStage final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int padding = 16;
    static constexpr qreal cornerRadius = 14;
    static constexpr int petScale = 4;

    explicit LoginStage(PetKind pet, QWidget* parent = nullptr);

    void setPet(PetKind pet);
    void setPetExpression(PetExpression expression);
    PetSpriteView* pet() const { return m_pet; }
    WrappedText* title() const { return m_title; }
    WrappedText* tagline() const { return m_tagline; }
    WrappedText* description() const { return m_description; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PetSpriteView* m_pet;
    WrappedText* m_title;
    WrappedText* m_tagline;
    WrappedText* m_description;
};

} // namespace kerplin
