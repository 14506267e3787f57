#pragma once

#include "popover/myprofile/DeferredApply.h"
#include "popover/myprofile/NicknameLook.h"

#include <QWidget>

#include <optional>

namespace kerplin {

class AppState;
class LineText;
class NicknameField;
class ProfileSync;
class SymbolButton;
class WrappedText;

// The own nickname on the profile page, edited in place: the name (or the prompt for one) with
// its edit button, and in their place while editing, the field with its save button, the
// service's answer to the last save under them. It shows the stored nickname, asks the
// profile's sync to save a new one, and keeps only the editor's state, fresh with every page
// built.
class NicknameEditor final : public QWidget
{
    Q_OBJECT
public:
    // Between the rows shown, as between the profile's other rows.
    static constexpr int spacing = 12;
    static constexpr int rowSpacing = 6;
    static constexpr int buttonSide = 26;

    NicknameEditor(AppState& state, ProfileSync& profile, QWidget* parent = nullptr);

    const NicknameLook::State& state() const { return m_editor; }
    const NicknameLook& look() const { return m_look; }

    // The edit button's action: the editor on the current nickname, with the focus.
    void startEditing();
    // Return's and the save button's: asks for the field's text to be saved, unless a save
    // waits on the service.
    void save();

    LineText* nameText() const { return m_name; }
    LineText* namePrompt() const { return m_namePrompt; }
    SymbolButton* editButton() const { return m_edit; }
    NicknameField* field() const { return m_field; }
    SymbolButton* saveButton() const { return m_save; }
    WrappedText* error() const { return m_error; }

private:
    void apply();
    void answered(const std::optional<QString>& message);

    AppState& m_state;
    ProfileSync& m_profile;
    NicknameLook::State m_editor;
    NicknameLook m_look;
    DeferredApply m_redraw {this, [this] { apply(); }};
    // A save this editor asked for waits on the service: the answer is this editor's.
    bool m_asked = false;

    QWidget* m_nameRow;
    LineText* m_name;
    LineText* m_namePrompt;
    SymbolButton* m_edit;
    QWidget* m_editorRow;
    NicknameField* m_field;
    SymbolButton* m_save;
    WrappedText* m_error;
};

} // namespace kerplin
