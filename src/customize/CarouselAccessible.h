#pragma once

#include <QAccessibleWidget>
#include <QHash>

namespace kerplin {

class CarouselRow;

// The carousel row as accessibility sees it: a group whose children are the slots that take
// clicks (two places either side of the middle and the middle itself), each a button named as
// its slot says and pressed through the same code as a click on it. The middle slot is the
// focused child while the row has focus. Installed by the row's constructor.
class CarouselAccessible final : public QAccessibleWidget
{
public:
    explicit CarouselAccessible(CarouselRow* row);
    ~CarouselAccessible() override;

    // Called at the end of the row's constructor: installs the factory and drops a plain
    // interface made while the row was being built.
    static void adopt(CarouselRow* row);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

private:
    CarouselRow* row() const;
    // The slot interface of item `item`, made on first use and kept while the row lives.
    QAccessibleInterface* slotOf(int item) const;

    mutable QHash<int, QAccessible::Id> m_slots;
};

} // namespace kerplin
