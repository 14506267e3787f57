#!/usr/bin/env bash
# The profile scripts/run prepares: a fresh one keeps nothing of an earlier run but the instance
# lock, a kept one keeps every setting; both point at the run's service and keyring item.
set -euo pipefail
script=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
profile=$dir/demo

fail() {
    echo "FAIL: $1" >&2
    ls -la "$profile" >&2 || true
    cat "$profile/Kerplin.json" >&2 || true
    exit 1
}
earlier_run() {
    mkdir -p "$profile"
    cat >"$profile/Kerplin.json" <<'JSON'
{"KerplinAPIBaseURL": "http://127.0.0.1:1111", "KerplinKeyringAccount": "run-demo",
 "nickname": "지난번", "appearanceMode": "dark", "seconds-2026-01-05": 600,
 "activity.pendingSegments": {"base64": "W10="}}
JSON
    echo garbled >"$profile/Kerplin.json.corrupt-2026-01-05-101010"
    echo half >"$profile/Kerplin.json.AbC123"
    : >"$profile/Kerplin.json.instance-lock"
}
settings_are() {
    /usr/bin/python3 - "$profile/Kerplin.json" "$1" <<'PY' || fail "settings are not $1"
import json, sys
path, expected = sys.argv[1], json.loads(sys.argv[2])
sys.exit(0 if json.load(open(path, encoding="utf-8")) == expected else 1)
PY
}

earlier_run
printed=$("$script" --fresh "$profile" http://127.0.0.1:2222 run-demo)
[ "$printed" = "$profile/Kerplin.json" ] || fail "printed '$printed', not the settings file"
settings_are '{"KerplinAPIBaseURL": "http://127.0.0.1:2222", "KerplinKeyringAccount": "run-demo"}'
left=$(cd "$profile" && ls -A | tr '\n' ' ')
[ "$left" = "Kerplin.json Kerplin.json.instance-lock " ] || fail "left behind: $left"

rm -rf "$profile"
earlier_run
"$script" "$profile" http://127.0.0.1:3333 run-demo >/dev/null
settings_are '{"KerplinAPIBaseURL": "http://127.0.0.1:3333", "KerplinKeyringAccount": "run-demo",
 "nickname": "지난번", "appearanceMode": "dark", "seconds-2026-01-05": 600,
 "activity.pendingSegments": {"base64": "W10="}}'

# A first run has no profile yet.
rm -rf "$profile"
"$script" --fresh "$profile" http://127.0.0.1:4444 run-demo >/dev/null
settings_are '{"KerplinAPIBaseURL": "http://127.0.0.1:4444", "KerplinKeyringAccount": "run-demo"}'

# scripts/run asks for a fresh profile for the demo unless told to keep it.
run=$(dirname "$script")/run
grep -q -- '--keep-profile) keep_profile=true' "$run" || fail "scripts/run has no --keep-profile"
echo "PASS: a fresh profile keeps nothing of an earlier run, a kept one keeps everything"
