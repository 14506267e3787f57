/*
 * Presents the carousel row to accessibility tools. A factory registered at load time gives each
 * CarouselRow a CarouselAccessible whose children are the row's clickable slots. Each slot is a
 * SlotAccessible, registered on first use and kept by id until the row's interface is destroyed. A
 * slot holds only a guarded row pointer and an item index and answers every query through the
 * row's own methods, so its name, geometry and press match what the widget draws and does.
 */
#include "customize/CarouselAccessible.h"

#include "customize/CarouselRow.h"
#include "ui/AccessibleAdoption.h"

#include <QPointer>
#include <QWindow>

namespace kerplin {

namespace {

// Has no QObject of its own; it stops being valid once the row is gone or the item leaves the
// clickable slots, for example after the carousel moves.
class SlotAccessible final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    SlotAccessible(CarouselRow* row, int item)
        : m_row(row)
        , m_item(item)
    { }

    // This is checked again on every call, because slotItems() changes whenever the shown index
    // moves.
    bool isValid() const override { return m_row && m_row->slotItems().contains(m_item); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_row ? m_row->window()->windowHandle() : nullptr; }

    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_row); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        return m_row->slotAccessibleName(m_item);
    }
    void setText(QAccessible::Text, const QString&) override { }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = m_row->slotRect(m_item).toAlignedRect();
        // slotRect is in row coordinates and accessibility expects screen coordinates, so the
        // corner is mapped and the size is kept.
        return QRect(m_row->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        // An invalid slot or a hidden row is reported invisible; every other state bit stays
        // clear.
        if (!isValid() || !m_row->isVisible())
            state.invisible = true;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Only the action interface is offered, and through it a tool can press the slot.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override
    {
        return isValid() ? QStringList {pressAction()} : QStringList();
    }
    void doAction(const QString& name) override
    {
        // The press goes through the row's pressItem, the same path a click takes.
        if (name == pressAction() && isValid())
            m_row->pressItem(m_item);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<CarouselRow> m_row;
    int m_item;
};

QAccessibleInterface* carouselFactory(const QString&, QObject* object)
{
    // Other objects get null, which leaves them to other factories or Qt's default.
    if (auto* row = qobject_cast<CarouselRow*>(object))
        return new CarouselAccessible(row);
    return nullptr;
}

// Installed as the program loads, before any widget exists, as AccessibleControl's factory is.
void installFactory()
{
    QAccessible::installFactory(carouselFactory);
}
// Runs installFactory during static initialisation.
Q_CONSTRUCTOR_FUNCTION(installFactory)

} // namespace

CarouselAccessible::CarouselAccessible(CarouselRow* row)
    : QAccessibleWidget(row, QAccessible::Grouping)
{ }

CarouselAccessible::~CarouselAccessible()
{
    // Slot interfaces live in Qt's id registry, so they are deleted there by id.
    for (QAccessible::Id id : std::as_const(m_slots))
        QAccessible::deleteAccessibleInterface(id);
}

void CarouselAccessible::adopt(CarouselRow* row)
{
    adoptAccessible<CarouselAccessible>(row);
}

CarouselRow* CarouselAccessible::row() const
{
    // Null when the widget is not a CarouselRow; every caller checks for that.
    return qobject_cast<CarouselRow*>(widget());
}

QAccessibleInterface* CarouselAccessible::slotOf(int item) const
{
    // The cache is mutable so that a const query can register a new slot interface.
    auto id = m_slots.constFind(item);
    if (id == m_slots.constEnd())
        id = m_slots.insert(item, QAccessible::registerAccessibleInterface(new SlotAccessible(row(), item)));
    return QAccessible::accessibleInterface(*id);
}

int CarouselAccessible::childCount() const
{
    const CarouselRow* r = row();
    return r ? int(r->slotItems().size()) : 0;
}

QAccessibleInterface* CarouselAccessible::child(int index) const
{
    const CarouselRow* r = row();
    if (!r)
        return nullptr;
    const QList<int> items = r->slotItems();
    // Child indexes follow the ascending order of slotItems(); an out-of-range index gives null.
    return index >= 0 && index < items.size() ? slotOf(items[index]) : nullptr;
}

int CarouselAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // A linear search through child(), which may register slots that have not been seen yet.
    for (int i = 0; i < childCount(); ++i) {
        if (this->child(i) == child)
            return i;
    }
    return -1;
}

QAccessibleInterface* CarouselAccessible::childAt(int x, int y) const
{
    const CarouselRow* r = row();
    if (!r)
        return nullptr;
    // Screen coordinates are mapped into the row, so overlapping slots resolve the way itemAt
    // decides for clicks.
    if (const auto item = r->itemAt(QPointF(r->mapFromGlobal(QPoint(x, y)))))
        return slotOf(*item);
    return nullptr;
}

QAccessibleInterface* CarouselAccessible::focusChild() const
{
    const CarouselRow* r = row();
    // No slot counts as focused unless the row has focus; when it does, the middle item is the
    // focused one.
    if (!r || !r->hasFocus())
        return nullptr;
    const std::optional<int> middle = r->middleItem();
    return middle ? slotOf(*middle) : nullptr;
}

} // namespace kerplin
