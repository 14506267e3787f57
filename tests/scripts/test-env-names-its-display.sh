#!/usr/bin/env bash
# Runs the wrapper given as $1 around a command that prints its DISPLAY, and checks that stderr
# names that display in one line while stdout holds only what the command printed.
set -euo pipefail
wrapper=$1
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

# A desktop of its own, also when the tests themselves run inside one.
env -u KERPLIN_TEST_ENV_INNER -u KERPLIN_TEST_ENV_DIR "$wrapper" sh -c 'echo "$DISPLAY"' >"$out" 2>"$err"

display=$(cat "$out")
fail() {
    echo "FAIL: $1" >&2
    echo "--- stdout:" >&2; cat "$out" >&2
    echo "--- stderr:" >&2; cat "$err" >&2
    exit 1
}
[[ "$display" =~ ^:[0-9]+$ ]] || fail "stdout is not just the command's display"
count=$(grep -cxF "with-test-env: private desktop on DISPLAY=$display while the command runs" "$err" || true)
[ "$count" = 1 ] || fail "stderr does not name the display $display once"
echo "PASS: the private desktop was named as $display on stderr"
