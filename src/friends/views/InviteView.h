#pragma once

#include "base/Published.h"
#include "base/Scheduler.h"
#include "model/PetKind.h"

#include <QWidget>

namespace kerplin {

class BackHeader;
class FriendStore;
class InviteActions;
class InviteStage;
class WrappedText;

// The invite page: a back row, the own pet and invite code on a card, the invite controls, and
// how many friends the user has. The page takes over a code that arrived through an invite link
// as soon as it is shown and joins with it; after a successful join it asks to go back.
//
// Each time the page is shown anew, its invite controls start afresh.
class InviteView final : public QWidget
{
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("친구 초대");
    static constexpr int spacing = 14;

    InviteView(FriendStore& store, Published<PetKind>& myPet, Scheduler& scheduler = Scheduler::main(),
        QWidget* parent = nullptr);

    // "지금 친구 2명 · 초대는 몇 명이든 할 수 있어요", or without friends the second half alone.
    static QString footnoteText(qsizetype friends);

    BackHeader* header() const { return m_header; }
    InviteStage* stage() const { return m_stage; }
    InviteActions* actions() const { return m_actions; }
    WrappedText* footnote() const { return m_footnote; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    // The back button, and a successful join.
    void backRequested();

protected:
    bool event(QEvent* event) override;

private:
    BackHeader* m_header;
    InviteStage* m_stage;
    InviteActions* m_actions;
    WrappedText* m_footnote;
};

} // namespace kerplin
