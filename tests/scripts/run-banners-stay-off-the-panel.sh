#!/usr/bin/env bash
# The demo's banners (scripts/run-banners) stand at the top left of the screen, clear of where
# the panel opens: under the tray item at the top right (trayer) or the bottom right (tint2),
# 360 points wide.
#
#   run-banners-stay-off-the-panel.sh OWN-DISPLAY RUN-BANNERS
set -euo pipefail
if [ -z "${BANNERS_INNER:-}" ]; then
    BANNERS_INNER=1 exec "$1" --session "$0" "$@"
fi
banners=$2
dir=$(mktemp -d)
"$banners" "$dir" >"$dir/dunst.log" 2>&1 &
dunst_pid=$!
trap 'kill $dunst_pid 2>/dev/null || true; rm -rf "$dir"' EXIT

fail() {
    echo "FAIL: $1" >&2
    cat "$dir/dunst.log" >&2 || true
    exit 1
}

for _ in $(seq 1 100); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications 2>/dev/null \
        | grep -q 'boolean true' && break
    sleep 0.05
done
gdbus call --session --dest org.freedesktop.Notifications --object-path /org/freedesktop/Notifications \
    --method org.freedesktop.Notifications.Notify 포르미 0 '' '' '두부가 꾹 눌렀어요' '[]' '{}' 10000 \
    >/dev/null || fail "the notification service took no banner"

window=""
for _ in $(seq 1 100); do
    window=$(xdotool search --onlyvisible --class dunst 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.05
done
[ -n "$window" ] || fail "no banner on screen"
eval "$(xdotool getwindowgeometry --shell "$window")"
screen_width=$(xdotool getdisplaygeometry | cut -d' ' -f1)
echo "banner at ${X},${Y}, ${WIDTH} x ${HEIGHT}, on a screen ${screen_width} wide"
[ -n "${KERPLIN_SCREENSHOT_DIR:-}" ] && mkdir -p "$KERPLIN_SCREENSHOT_DIR" \
    && import -window root "$KERPLIN_SCREENSHOT_DIR/banner-place.png"
# Top left, and clear of the panel's column at the right edge (its width and a margin).
[ "$X" -lt 100 ] && [ "$Y" -lt 100 ] || fail "the banner is not at the top left"
[ $((X + WIDTH)) -lt $((screen_width - 360 - 20)) ] || fail "the banner reaches the panel's column"
echo "PASS"
