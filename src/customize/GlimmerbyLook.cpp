/*
 * Builds the page's day- and name-dependent values; an empty nickname falls back to the own-name
 * text.
 */
#include "GlimmerbyLook.h"

#include "customize/GlimmerbyDates.h"

namespace kerplin {

GlimmerbyLook GlimmerbyLook::make(const QDate& today, const QString& nickname)
{
    GlimmerbyLook look;
    look.today = today;
    look.season = glimmerby::seasonOf(today);
    look.dateText = glimmerby::shortDate(today);
    look.myName = nickname.isEmpty() ? ownNameFallback : nickname;
    return look;
}

} // namespace kerplin
