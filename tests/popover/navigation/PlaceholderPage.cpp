/*
 * Builds a plain widget for one popover page. Sub-pages get a BackHeader titled by `titleOf`, and
 * its back press clears that page's navigation flag. Home and sign-in get no header and only
 * reserve `emptyHeight`. The header is pinned to the top edge: first at width 324, then at the
 * page's width on every resize.
 */
#include "PlaceholderPage.h"

#include "popover/navigation/PopoverNavigation.h"
#include "ui/BackHeader.h"

#include <QResizeEvent>

#include <algorithm>
#include <optional>

namespace kerplin {

namespace {

// The switch has no default, so a newly added page makes the compiler warn here. Sign-in and home
// get an empty title and thus an empty accessible name.
QString titleOf(PopoverPage page)
{
    switch (page) {
    case PopoverPage::customize:
        return QStringLiteral("꾸미기");
    case PopoverPage::profile:
        return QStringLiteral("내 프로필");
    case PopoverPage::glimmerby:
        return QStringLiteral("오늘의 글리머비");
    case PopoverPage::friendProfile:
        return QStringLiteral("친구");
    case PopoverPage::invite:
        return QStringLiteral("친구 초대");
    case PopoverPage::signIn:
    case PopoverPage::home:
        break;
    }
    return {};
}

} // namespace

PlaceholderPage::PlaceholderPage(PopoverPage page, PopoverNavigation& navigation, QWidget* parent)
    : QWidget(parent)
{
    // `back` stays empty for sign-in and home, and the `if (back)` below then skips the header.
    std::function<void()> back;
    switch (page) {
    case PopoverPage::customize:
        // The lambdas keep a reference to `navigation`, so the navigation must outlive this page
        // while the header can still emit.
        back = [&navigation] { navigation.setCustomize(false); };
        break;
    case PopoverPage::profile:
        back = [&navigation] { navigation.setProfile(false); };
        break;
    case PopoverPage::glimmerby:
        back = [&navigation] { navigation.setGlimmerby(false); };
        break;
    case PopoverPage::friendProfile:
        back = [&navigation] { navigation.setFriendProfile(std::nullopt); };
        break;
    case PopoverPage::invite:
        back = [&navigation] { navigation.setInvite(false); };
        break;
    case PopoverPage::signIn:
    case PopoverPage::home:
        break;
    }
    if (back) {
        auto* header = new BackHeader(titleOf(page), this);
        connect(header, &BackHeader::backPressed, this, std::move(back));
        m_header = header;
        m_header->setGeometry(0, 0, 324, m_header->sizeHint().height());
    }
    setAccessibleName(titleOf(page));
}

QSize PlaceholderPage::sizeHint() const
{
    // With a header, the height is whichever is taller, the header's hint or `emptyHeight`.
    return {324, m_header ? std::max(m_header->sizeHint().height(), emptyHeight) : emptyHeight};
}

void PlaceholderPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only the width follows the resize. The header keeps its own hinted height.
    if (m_header)
        m_header->setGeometry(0, 0, width(), m_header->sizeHint().height());
}

} // namespace kerplin
