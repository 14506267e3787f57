#pragma once

#include <QObject>

// The one way a QObject is destroyed before its parent: a child that a change replaces (a pet of
// another kind, a new empty card, the row of a friend who left). Everything else goes with its
// parent. The old child goes at once, not at the next turn of the event loop, so nothing paints,
// keeps the focus or answers a screen reader for it after the change.
//
//   Children::replace(m_pet, new PetSpriteView(look, scale, this));
//   Children::remove(m_outline);
//
// `slot` is the member that holds the child, a raw pointer or a QPointer; it holds the replacement
// before the old child is destroyed, so whatever reacts to that sees the new state.
namespace kerplin::Children {

template <typename Slot, typename T>
void replace(Slot& slot, T* replacement)
{
    QObject* const old = slot;
    slot = replacement;
    if (old != replacement)
        delete old;
}

template <typename Slot>
void remove(Slot& slot)
{
    QObject* const old = slot;
    slot = nullptr;
    delete old;
}

} // namespace kerplin::Children
