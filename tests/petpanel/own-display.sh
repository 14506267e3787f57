#!/usr/bin/env bash
# Runs a command on an X server of its own (white root, 1280 x 800), so that what the command
# starts there (a compositor, synthetic pointer input) reaches no other test running at the
# same time.
set -euo pipefail
command -v Xvfb >/dev/null || { echo "own-display: Xvfb is missing; run scripts/setup" >&2; exit 1; }
dir=$(mktemp -d "${TMPDIR:-/tmp}/kerplin-display.XXXXXX")
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -wr 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
for _ in $(seq 1 100); do
    [ -s "$dir/display" ] && break
    sleep 0.05
done
[ -s "$dir/display" ] || { cat "$dir/xvfb.log" >&2; echo "own-display: Xvfb did not start" >&2; exit 1; }
status=0
DISPLAY=":$(cat "$dir/display")" "$@" || status=$?
exit $status
