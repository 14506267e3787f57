#!/usr/bin/env bash
# The layer check passes on the tree, and fails on a copy of it with what it is there to catch
# planted: an angle-bracket include and a relative quoted include that point the wrong way, a
# shared test fixture including a layer its target does not link, a fixture no target covers, and
# two layers linking each other through a link added outside kerplin_add_layer.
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
mkdir -p "$work/tests"
cp -r "$root/tests/support" "$work/tests/support"
cp -r "$build/include-rules" "$work/build/include-rules"
# The records name the tree's files: make them name the copy's.
sed -i "s|$root/|$work/|g" "$work"/build/include-rules/*.txt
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

printf '#include "%s"\n' ../friends/FriendStore.h >"$work/src/api/PlantedInclude.cpp"
must_fail "a relative include of friends in api" \
    'src/api/PlantedInclude.cpp:1: includes "../friends/FriendStore.h" (friends)'
rm "$work/src/api/PlantedInclude.cpp"

cp "$work/tests/support/VirtualClock.h" "$work/VirtualClock.h"
sed -i '0,/^#include/s||#include "app/AppServices.h"\n&|' "$work/tests/support/VirtualClock.h"
must_fail "an include of app in a fixture of tests/support's root" \
    'tests/support/VirtualClock.h:3: includes "app/AppServices.h" (app)'
mv "$work/VirtualClock.h" "$work/tests/support/VirtualClock.h"

mkdir "$work/tests/support/stray"
echo '#pragma once' >"$work/tests/support/stray/StrayFixture.h"
must_fail "a fixture of tests/support that no target covers" \
    "tests/support/stray/StrayFixture.h: no target of tests/support covers it"
rm -r "$work/tests/support/stray"

# The copy's own configure, with base linking ui by a plain target_link_libraries: the tests and
# benches are left out, as the layers' links are all this needs.
cp -r "$root/CMakeLists.txt" "$root/cmake" "$work/"
ln -s "$root/resources" "$work/resources"
sed -i '/^add_subdirectory(\(tests\|bench\))$/d' "$work/CMakeLists.txt"
echo 'target_link_libraries(kerplin_base PRIVATE kerplin_ui)' >>"$work/src/base/CMakeLists.txt"
rm -rf "$work/build"
cmake -S "$work" -B "$work/build" -G Ninja >"$work/configure.log" 2>&1 \
    || { echo "FAIL: the planted copy does not configure" >&2; cat "$work/configure.log" >&2; exit 1; }
must_fail "base linking ui outside the macro" "the layers link in a cycle: "
echo "include-rules: the tree passes; the planted includes, the stray fixture and the link outside the macro fail"
