/*
 * Replaces Qt's accessible views of menus and their items with its own, through a factory
 * installed once. Each QAction shown in a menu gets a MenuItemAccessible, which reports a choice
 * of an exclusive group as a radio button labelled by its section title and offers a press or
 * show-menu action. Each QMenu gets a MenuWidgetAccessible whose children are its actions and
 * whose parent is the control it opens from. adopt() installs the factory, notes the opener of a
 * parentless menu and drops views made earlier, so the next query makes these.
 */
#include "MenuAccessible.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QWindow>

namespace kerplin {

namespace {

// The menu an item shows in.
QMenu* menuOf(const QAction* action)
{
    // An action can belong to several objects; the first QMenu among them wins, so an action in
    // two menus reports only that one.
    for (QObject* object : action->associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(object))
            return menu;
    }
    return nullptr;
}

// The control a menu made without a parent opens from, kept on the menu.
class MenuOpener final : public QObject
{
public:
    // Parented to the menu, so the note dies with it; the QPointer turns null once the opener is
    // destroyed.
    MenuOpener(QMenu& menu, QWidget* opener)
        : QObject(&menu)
        , m_opener(opener)
    { }

    QWidget* opener() const { return m_opener; }
    void setOpener(QWidget* opener) { m_opener = opener; }

private:
    QPointer<QWidget> m_opener;
};

// Its note of the opener, if it has one (no meta-object of its own: findChild would take any
// child).
MenuOpener* openerNoteOf(const QMenu& menu)
{
    // Only direct children are searched; the first note found is the one used.
    for (QObject* child : menu.children()) {
        if (auto* note = dynamic_cast<MenuOpener*>(child))
            return note;
    }
    return nullptr;
}

QWidget* openerOf(const QMenu& menu)
{
    // A menu with a parent widget reports that parent; the note counts only for a parentless menu.
    if (QWidget* parent = menu.parentWidget())
        return parent;
    const MenuOpener* note = openerNoteOf(menu);
    return note ? note->opener() : nullptr;
}

// One of an exclusive group's choices: checking it unchecks the others.
bool isChoice(const QAction* action)
{
    return action->isCheckable() && action->actionGroup() && action->actionGroup()->isExclusive();
}

// The title of the section `action` stands in (the separator with text above it), or null.
QAction* sectionTitleOf(const QMenu* menu, const QAction* action)
{
    const QList<QAction*> actions = menu->actions();
    // Walks up from the item to the nearest separator; that separator decides, so a plain one ends
    // the search with null. An action not in the menu gives index -1 and the loop never runs.
    for (qsizetype i = actions.indexOf(action) - 1; i >= 0; --i) {
        if (actions[i]->isSeparator())
            return actions[i]->text().isEmpty() ? nullptr : actions[i];
    }
    return nullptr;
}

// An item's text without its mnemonic marks: "&&" stands for "&".
QString withoutMnemonics(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A '&' is skipped and the character after it kept, so "&&" gives "&" and "&Save" gives
        // "Save"; a trailing '&' stays.
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        plain.append(text[i]);
    }
    return plain;
}

class MenuItemAccessible final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    MenuItemAccessible(QMenu* menu, QAction* action)
        : m_menu(menu)
        , m_action(action)
    { }

    // Both are QPointers: the item turns invalid once its menu or action is destroyed.
    bool isValid() const override { return m_action && m_menu; }
    QObject* object() const override { return m_action; }
    QWindow* window() const override { return m_menu ? m_menu->window()->windowHandle() : nullptr; }

    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_menu); }
    // The submenu the action opens, if any, is its only child.
    int childCount() const override { return m_action->menu() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 && m_action->menu() ? QAccessible::queryAccessibleInterface(m_action->menu())
                                              : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && m_action->menu() && child->object() == m_action->menu() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        QAccessibleInterface* submenu = child(0);
        // Only the submenu's area hits; a point on the item itself gives null.
        return submenu && submenu->rect().contains(x, y) ? submenu : nullptr;
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    // A choice of a group is labelled by its section's title, which a screen reader says as the
    // focus comes into the group.
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override
    {
        // Only a Label query about a choice gets an answer.
        if (!(match & QAccessible::Label) || !isChoice(m_action))
            return {};
        QAction* title = sectionTitleOf(m_menu, m_action);
        QAccessibleInterface* label = title ? QAccessible::queryAccessibleInterface(title) : nullptr;
        if (!label)
            return {};
        return {{label, QAccessible::Label}};
    }

    QRect rect() const override
    {
        const QRect geometry = m_menu->actionGeometry(m_action);
        // actionGeometry is in the menu's coordinates; shifting by the menu's global origin gives
        // the screen rectangle.
        return geometry.translated(m_menu->mapToGlobal(QPoint(0, 0)));
    }

    QAccessible::Role role() const override
    {
        if (m_action->isSeparator())
            return QAccessible::Separator;
        return isChoice(m_action) ? QAccessible::RadioButton : QAccessible::MenuItem;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        // Invisible when the menu is not shown or the action itself is hidden.
        if (!m_menu->testAttribute(Qt::WA_WState_Visible) || !m_action->isVisible())
            state.invisible = true;
        if (m_menu->activeAction() == m_action)
            state.focused = true;
        // Follows the style's mouse-tracking hint, so every item of a menu reports the same.
        if (m_menu->style()->styleHint(QStyle::SH_Menu_MouseTracking, nullptr, m_menu))
            state.hotTracked = true;
        if (m_action->isSeparator() || !m_action->isEnabled())
            state.disabled = true;
        state.checkable = m_action->isCheckable();
        state.checked = m_action->isChecked();
        return state;
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return withoutMnemonics(m_action->text());
        case QAccessible::Accelerator:
            return m_action->shortcut().toString();
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override { }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override
    {
        if (m_action->isSeparator())
            return {};
        // An item opening a submenu offers showMenu, any other press; a separator offers nothing.
        return {m_action->menu() ? showMenuAction() : pressAction()};
    }
    void doAction(const QString& name) override
    {
        // A disabled item ignores every action, and an unknown name does nothing.
        if (!m_action->isEnabled())
            return;
        if (name == pressAction())
            m_action->trigger();
        else if (name == showMenuAction())
            m_menu->setActiveAction(m_action);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QMenu> m_menu;
    QPointer<QAction> m_action;
};

class MenuWidgetAccessible final : public QAccessibleWidget
{
public:
    explicit MenuWidgetAccessible(QMenu* menu)
        : QAccessibleWidget(menu, QAccessible::PopupMenu)
    { }

    // Every action counts in menu order, separators included, so indexes match menu()->actions().
    int childCount() const override { return int(menu()->actions().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QAction*> actions = menu()->actions();
        return index >= 0 && index < actions.size() ? QAccessible::queryAccessibleInterface(actions[index])
                                                    : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // A child whose object is no QAction casts to null and gives -1.
        return child ? int(menu()->actions().indexOf(qobject_cast<QAction*>(child->object()))) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        QAction* action = menu()->actionAt(menu()->mapFromGlobal(QPoint(x, y)));
        // Separators count as children but never answer a hit test.
        return action && !action->isSeparator() ? QAccessible::queryAccessibleInterface(action) : nullptr;
    }
    // The widget the menu hangs on, though the menu is a window of its own: a screen reader
    // leaving the menu for the control that opened it finds itself still where it was, and does
    // not name the window and page around it again.
    QAccessibleInterface* parent() const override
    {
        QObject* owner = openerOf(*menu());
        // With no opener known, the application object stands as the parent.
        return QAccessible::queryAccessibleInterface(owner ? owner : QCoreApplication::instance());
    }
    QString text(QAccessible::Text t) const override
    {
        const QString text = QAccessibleWidget::text(t);
        // An empty name falls back to the menu's window title.
        return text.isEmpty() && t == QAccessible::Name ? menu()->windowTitle() : text;
    }

private:
    QMenu* menu() const { return static_cast<QMenu*>(widget()); }
};

bool isOurs(const QAccessibleInterface* iface)
{
    // Tells these views from Qt's, for dropForeign.
    return dynamic_cast<const MenuItemAccessible*>(iface) || dynamic_cast<const MenuWidgetAccessible*>(iface);
}

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    // An action in no menu gets null, leaving Qt's own view to other factories.
    if (className == QLatin1String("QAction")) {
        auto* action = static_cast<QAction*>(object);
        if (QMenu* menu = menuOf(action))
            return new MenuItemAccessible(menu, action);
        return nullptr;
    }
    if (className == QLatin1String("QMenu") && object->isWidgetType())
        return new MenuWidgetAccessible(static_cast<QMenu*>(object));
    return nullptr;
}

// A view made before ours took over goes, so that the next query makes ours.
void dropForeign(QObject* object)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(object);
    // A view of another type is deleted by its id, so Qt's cache forgets it and the next query
    // asks the factories again.
    if (made && !isOurs(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace

void MenuAccessible::install()
{
    // A function-local static is initialised once, so repeated calls install the factory once
    // only.
    static const bool installed = (QAccessible::installFactory(factory), true);
    Q_UNUSED(installed);
}

void MenuAccessible::adopt(QMenu& menu, QWidget* opener)
{
    install();
    // A menu with a parent needs no note, since openerOf takes the parent; adopting again updates
    // the existing note instead of adding another.
    if (opener && !menu.parentWidget()) {
        if (MenuOpener* note = openerNoteOf(menu))
            note->setOpener(opener);
        else
            new MenuOpener(menu, opener);
    }
    // The menu and the actions it holds now are reset; actions added later are not.
    dropForeign(&menu);
    for (QAction* action : menu.actions())
        dropForeign(action);
}

} // namespace kerplin
