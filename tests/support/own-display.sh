#!/usr/bin/env bash
# Runs a command on an X server of its own (white root, 1280 x 800), so that what the command
# starts there (a compositor, synthetic input, the application's tray item) reaches no other
# test running at the same time, and theirs never reach it.
#
#   own-display.sh [--tray] COMMAND...
#
# --tray adds the trayer tray host at the top right, as scripts/with-test-env does.
set -euo pipefail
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
if $tray; then
    command -v trayer >/dev/null || { echo "own-display: trayer is missing; run scripts/setup" >&2; exit 1; }
    trayer --edge top --align right --widthtype request --height 32 --SetDockType true >/dev/null 2>&1 &
    pids+=($!)
fi
status=0
"$@" || status=$?
exit $status
