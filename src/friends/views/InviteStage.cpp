/*
 * Stacks the pet trio, the caption, the code label and the explanation in one padded column, and
 * paints the card ground itself through StageCard. Its height follows its width through the
 * layout, so the wrapped explanation gets the lines it needs.
 */
#include "InviteStage.h"

#include "friends/InviteTexts.h"
#include "friends/views/InviteCodeFont.h"
#include "friends/views/PetTrio.h"
#include "ui/Font.h"
#include "ui/LineText.h"
#include "ui/Palette.h"
#include "ui/StageCard.h"
#include "ui/WrappedText.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kerplin {

InviteStage::InviteStage(PetKind pet, QWidget* parent)
    : QWidget(parent)
    , m_trio(new PetTrio(pet, this))
    , m_caption(new LineText(InviteTexts::myCodeCaption, Font::chosunSmall(), Palette::caption(), this))
    , m_code(new QLabel(this))
    , m_explanation(new WrappedText(InviteTexts::explanation, Font::chosunSmall(), Palette::subtext(), this))
{
    // Fixed, so the caption keeps its own size instead of stretching across the card.
    m_caption->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_code->setFont(InviteCodeFont::make(codePixels, codeTracking));
    // Plain text: the code is shown as given, never read as markup.
    m_code->setTextFormat(Qt::PlainText);
    // In the page's ink; the user can select it to copy the code alone.
    m_code->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_explanation->setLineSpacing(InviteTexts::explanationLineSpacing);

    // Spacing is written out, so the extra room above the caption adds to the gap before it.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(0);
    layout->addWidget(m_trio, 0, Qt::AlignHCenter);
    // With the constants, 8 + 4 = 12 px lie between the trio and the caption, and 8 px lie between
    // the other items.
    layout->addSpacing(spacing + aboveCaption);
    layout->addWidget(m_caption, 0, Qt::AlignHCenter);
    layout->addSpacing(spacing);
    layout->addWidget(m_code, 0, Qt::AlignHCenter);
    layout->addSpacing(spacing);
    layout->addWidget(m_explanation);
}

void InviteStage::setPet(PetKind pet)
{
    m_trio->setPet(pet);
}

void InviteStage::setCodeText(const QString& text)
{
    m_code->setText(text);
}

int InviteStage::heightForWidth(int width) const
{
    // The layout adds the margins, the spacings and each child's height at that width.
    return layout()->heightForWidth(width);
}

void InviteStage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // No child fills the ground; the card covers the whole rect with corners of `cornerRadius`.
    StageCard::paint(painter, QRectF(rect()), cornerRadius, this);
}

} // namespace kerplin
