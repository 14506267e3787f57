#!/usr/bin/env bash
# The layer check passes on the tree, and fails on a copy of it with what it is there to catch
# planted: an angle-bracket include that points the wrong way, and two layers linking each other.
set -euo pipefail
check=$1
root=$2
build=$3

"$check" "$build"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/scripts" "$work/build"
cp "$check" "$work/scripts/check-includes"
cp -r "$root/src" "$work/src"
cp -r "$build/include-rules" "$work/build/include-rules"
copy="$work/scripts/check-includes"

# Runs the copy's check, which must fail saying `expected`.
must_fail() {
    local what=$1 expected=$2 said
    if said=$("$copy" "$work/build" 2>&1); then
        echo "FAIL: the check passed $what" >&2
        exit 1
    fi
    if ! grep -qF -- "$expected" <<<"$said"; then
        echo "FAIL: the check failed on $what without saying \"$expected\":" >&2
        echo "$said" >&2
        exit 1
    fi
}

"$copy" "$work/build" >/dev/null || { echo "FAIL: the unplanted copy does not pass" >&2; exit 1; }

echo '#include <friends/FriendStore.h>' >"$work/src/api/PlantedInclude.cpp"
must_fail "an angle include of friends in api" "src/api/PlantedInclude.cpp:1: includes <friends/FriendStore.h> (friends)"
rm "$work/src/api/PlantedInclude.cpp"

rules="$work/build/include-rules/layers.txt"
awk -F '\t' 'BEGIN { OFS = "\t" } $1 == "model" { $3 = $3 ";kerplin_ui" } { print }' "$rules" >"$rules.new"
mv "$rules.new" "$rules"
must_fail "model linking ui" "the layers link in a cycle"
echo "include-rules: the tree passes; the planted include and cycle fail"
