#pragma once

#include "model/PetKind.h"

#include <QWidget>

class QLabel;

namespace kerplin {

class LineText;
class PetTrio;
class WrappedText;

// The invite page's card: the own pet between two empty seats, the own invite code in large
// type (selectable) and what friends bring, on a rounded card of the stage colour.
class InviteStage final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int padding = 16;
    static constexpr int spacing = 8;
    static constexpr int aboveCaption = 4;
    static constexpr qreal cornerRadius = 14;
    static constexpr int codePixels = 22;
    static constexpr qreal codeTracking = 2.5;

    explicit InviteStage(PetKind pet, QWidget* parent = nullptr);

    void setPet(PetKind pet);
    // The text that stands for the own code.
    void setCodeText(const QString& text);

    PetTrio* trio() const { return m_trio; }
    QLabel* codeLabel() const { return m_code; }
    WrappedText* explanation() const { return m_explanation; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PetTrio* m_trio;
    LineText* m_caption;
    QLabel* m_code;
    WrappedText* m_explanation;
};

} // namespace kerplin
