#pragma once

#include "base/AnimatedValue.h"
#include "base/Clock.h"
#include "base/Scheduler.h"
#include "customize/PetChooserModel.h"
#include "model/Decoration.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

namespace kerplin {

class RoundedTextButton;
class AppState;
class CurrentPetRow;
class FrameTicker;
class InUseBadge;
class LineText;
class LineupButton;
class SquishyPet;
class StageEffect;
class WrappedText;

// The pet half of the customize page: a stage with the live pet of the shown kind in the worn
// decoration, its name, an in-use badge and what it does when pressed, a lineup of the six
// kinds, and under the stage the button that makes the shown kind the user's pet. The tab bar
// floats in the stage's top trailing corner.
class PetChooser final : public QWidget
{
    Q_OBJECT
public:
    struct Services
    {
        AppState& state;
        QList<Decoration> catalog;
        PetChooserModel::PlaySound playSound;
        Scheduler& scheduler;
        const Clock& clock;
    };

    static constexpr int petScale = 6;
    static constexpr int petAreaHeight = 100;
    static constexpr double fadeSeconds = 0.2;

    // The tab bar rides on the stage's corner: the chooser has it made there.
    using MakeTabs = std::function<QWidget*(QWidget* stage)>;

    PetChooser(Services services, const MakeTabs& makeTabs, QWidget* parent = nullptr);
    ~PetChooser() override;

    PetChooserModel& model() { return m_model; }
    // The stage's live pet (the one fading in during a cross-fade).
    SquishyPet* pet() const { return m_pet; }
    QWidget* stage() const { return m_stage; }
    LineupButton* lineupButton(PetKind kind) const;
    // The confirm control: the button while another kind is shown, else the current-pet row.
    RoundedTextButton* confirmButton() const { return m_confirm; }
    CurrentPetRow* currentRow() const { return m_currentRow; }
    InUseBadge* inUseBadge() const { return m_badge; }
    const QString& shownName() const;
    const QString& description() const;

    // The description under a kind's name.
    static QString description(PetKind kind);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Fading
    {
        QPointer<SquishyPet> pet;
        StageEffect* effect = nullptr;
        AnimatedValue<double> opacity;
    };

    void showKind(bool animated);
    void applyTexts();
    void frame();
    bool isMoving(const QDateTime& now) const;
    void placePets();
    SquishyPet* makePet(PetKind kind);
    std::optional<Decoration> wornDecoration() const;
    void paintStage(QPainter& painter);

    Services m_services;
    PetChooserModel m_model;
    QWidget* m_tabs = nullptr;
    QWidget* m_stage;
    QWidget* m_petArea;
    LineText* m_name;
    InUseBadge* m_badge;
    WrappedText* m_description;
    std::array<LineupButton*, 6> m_lineup {};
    std::array<AnimatedValue<double>, 6> m_lineupOpacity;
    RoundedTextButton* m_confirm;
    CurrentPetRow* m_currentRow;
    SquishyPet* m_pet = nullptr;
    Fading m_entering;
    Fading m_leaving;
    FrameTicker* m_ticker;
};

} // namespace kerplin
