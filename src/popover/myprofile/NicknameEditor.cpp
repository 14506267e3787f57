#include "NicknameEditor.h"

#include "core/AppState.h"
#include "core/ProfileSync.h"
#include "popover/myprofile/CentredRow.h"
#include "popover/myprofile/NicknameField.h"
#include "ui/FocusHandOver.h"
#include "ui/Font.h"
#include "ui/LineText.h"
#include "ui/Palette.h"
#include "ui/SymbolButton.h"
#include "ui/WrappedText.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace kerplin {

NicknameEditor::NicknameEditor(AppState& state, ProfileSync& profile, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_profile(profile)
    , m_nameRow(new QWidget(this))
    , m_name(new LineText({}, Font::mulmaru(), Palette::title(), m_nameRow))
    , m_namePrompt(new LineText(NicknameLook::emptyName, Font::mulmaru(), Palette::caption(), m_nameRow))
    , m_edit(new SymbolButton(SymbolButton::Symbol::pencil, buttonSide, Palette::subtext(), &Palette::stage(),
          SymbolButton::HitArea::circle, m_nameRow))
    , m_editorRow(new QWidget(this))
    , m_field(new NicknameField(m_editorRow))
    , m_save(new SymbolButton(SymbolButton::Symbol::checkmark, buttonSide, Palette::background(),
          &Palette::ink(), SymbolButton::HitArea::circle, m_editorRow))
    , m_error(new WrappedText({}, Font::chosunSmall(), Palette::subtext(), this))
{
    m_edit->setToolTip(NicknameLook::editLabel);
    m_edit->setAccessibleName(NicknameLook::editLabel);
    m_save->setAccessibleName(NicknameLook::saveLabel);
    m_save->setDisabledOpacity(NicknameLook::savingOpacity);
    for (LineText* text : {m_name, m_namePrompt})
        text->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // The name row, and in its place while editing, the editor. Rows that are hidden take no
    // spacing.
    m_nameRow->setLayout(centredRow({m_name, m_namePrompt, m_edit}, rowSpacing));
    m_editorRow->setLayout(centredRow({m_field, m_save}, rowSpacing));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addWidget(m_nameRow);
    layout->addWidget(m_editorRow);
    layout->addWidget(m_error);

    connect(m_edit, &QAbstractButton::clicked, this, &NicknameEditor::startEditing);
    connect(m_field, &QLineEdit::returnPressed, this, &NicknameEditor::save);
    connect(m_save, &QAbstractButton::clicked, this, &NicknameEditor::save);
    connect(&m_profile, &ProfileSync::nicknameAnswered, this, &NicknameEditor::answered);
    connect(&m_profile, &ProfileSync::changed, this, [this] { m_redraw.schedule(); });
    m_state.nickname.subscribe(this, [this](const QString&) { m_redraw.schedule(); });
    apply();
}

void NicknameEditor::startEditing()
{
    m_editor.error.reset();
    m_editor.editing = true;
    apply();
    // The field takes the focus before it takes the name: a screen reader takes a caret that
    // moves in a field without the focus for the focus itself, and then says nothing of it.
    FocusHandOver::give(m_field);
    m_field->setText(m_state.nickname());
    // Once the editor is laid out and shown, where the window could not focus it yet.
    QTimer::singleShot(0, m_field, [field = m_field] { field->setFocus(Qt::OtherFocusReason); });
}

void NicknameEditor::save()
{
    if (m_profile.isSavingNickname())
        return;
    m_asked = true;
    // The sync trims the text and sends nothing when it is the current nickname.
    m_profile.saveNickname(m_field->text());
    apply();
}

void NicknameEditor::answered(const std::optional<QString>& message)
{
    if (!std::exchange(m_asked, false))
        return;
    m_editor.error = message;
    if (!message)
        m_editor.editing = false;
    // Saved, the editor gives the focus it had to the name's edit button, which takes its place.
    apply();
    // The field was off while saving; the user goes on correcting the name.
    if (message)
        m_field->setFocus(Qt::OtherFocusReason);
}

void NicknameEditor::apply()
{
    m_look = NicknameLook::make(m_state.nickname(), m_profile.isSavingNickname(), m_editor);
    const NicknameLook& look = m_look;
    m_name->setText(look.nameText);
    m_name->setVisible(!look.namePrompt);
    m_namePrompt->setVisible(look.namePrompt);
    m_field->setEnabled(look.fieldEnabled);
    m_save->setEnabled(look.saveEnabled);
    // The editor and the name row take each other's place, and the keyboard goes with them.
    if (look.editing)
        FocusHandOver::replace({m_nameRow}, {m_editorRow}, m_field);
    else
        FocusHandOver::replace({m_editorRow}, {m_nameRow}, m_edit);
    m_error->setText(look.error.value_or(QString()));
    m_error->setVisible(look.error.has_value());
    // The message goes with the field and its button while it shows, so a screen reader says it
    // as it comes and whenever one of them takes the focus.
    for (QWidget* control : std::initializer_list<QWidget*> {m_field, m_save})
        control->setAccessibleDescription(look.error.value_or(QString()));
}

} // namespace kerplin
