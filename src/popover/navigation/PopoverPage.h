#pragma once

namespace kerplin {

// The pages the popover can show, in the order the root tries them: the sign-in page first
// while signed out, then the sub-pages whose flags are set, and last the home page.
enum class PopoverPage {
    signIn,
    customize,
    profile,
    glimmerby,
    friendProfile,
    invite,
    home,
};

// Home is the last page; the count follows it.
inline constexpr int popoverPageCount = static_cast<int>(PopoverPage::home) + 1;

// How far a page slides while it fades in or out: the sign-in and home pages come from and
// leave to the left, the sub-pages to the right.
constexpr int transitionOffset(PopoverPage page)
{
    return page == PopoverPage::signIn || page == PopoverPage::home ? -16 : 16;
}

} // namespace kerplin
