#!/usr/bin/env bash
# Runs a command on an X server of its own (white root, 1280 x 800), so that what the command
# starts there (a compositor, synthetic input, the application's tray item) reaches no other
# test running at the same time, and theirs never reach it.
#
#   own-display.sh [--session] [--tray] COMMAND...
#
# --session also gives the command a session of its own: a private D-Bus session bus with an
# unlocked gnome-keyring and its own XDG folders (runtime, data, config, cache), so that what
# other tests publish on their bus (a desktop portal saying "dark", a notification service)
# never reaches the programs it starts, and theirs never reach the other tests' fakes. Sound
# still goes to the enclosing session's sound server.
# --tray adds the trayer tray host at the top right, as scripts/with-test-env does.
set -euo pipefail
if [ "${1:-}" = "--session" ]; then
    shift
    for tool in dbus-run-session gnome-keyring-daemon; do
        command -v "$tool" >/dev/null || { echo "own-display: $tool is missing; run scripts/setup" >&2; exit 1; }
    done
    home=$(mktemp -d "${TMPDIR:-/tmp}/kerplin-session.XXXXXX")
    trap 'rm -rf "$home"' EXIT
    mkdir -p "$home/runtime" "$home/data" "$home/config" "$home/cache"
    chmod 700 "$home/runtime"
    if [ -z "${PULSE_SERVER:-}" ] && [ -S "${XDG_RUNTIME_DIR:-/nonexistent}/pulse/native" ]; then
        export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
    fi
    status=0
    env XDG_RUNTIME_DIR="$home/runtime" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
        XDG_CACHE_HOME="$home/cache" \
        dbus-run-session -- bash -c \
        'eval "$(printf own-session | gnome-keyring-daemon --unlock --components=secrets)"
         export GNOME_KEYRING_CONTROL KERPLIN_OWN_SESSION=1
         exec "$0" "$@"' "$0" "$@" || status=$?
    exit $status
fi
tray=false
if [ "${1:-}" = "--tray" ]; then
    tray=true
    shift
fi
command -v Xvfb >/dev/null || { echo "own-display: Xvfb is missing; run scripts/setup" >&2; exit 1; }
dir=$(mktemp -d "${TMPDIR:-/tmp}/kerplin-display.XXXXXX")
pids=()
cleanup() {
    # The tray host first, while its display is still there.
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$dir"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -wr 3>"$dir/display" 2>"$dir/xvfb.log" &
pids+=($!)
for _ in $(seq 1 100); do
    [ -s "$dir/display" ] && break
    sleep 0.05
done
[ -s "$dir/display" ] || { cat "$dir/xvfb.log" >&2; echo "own-display: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$dir/display")"
# What the session bus starts (the accessibility bus, which names itself on its display's root
# window) belongs on this display, not on the one the session was started from.
if [ -n "${KERPLIN_OWN_SESSION:-}" ]; then
    dbus-update-activation-environment DISPLAY
fi
if $tray; then
    command -v trayer >/dev/null || { echo "own-display: trayer is missing; run scripts/setup" >&2; exit 1; }
    trayer --edge top --align right --widthtype request --height 32 --SetDockType true >/dev/null 2>&1 &
    pids+=($!)
fi
status=0
"$@" || status=$?
exit $status
