#!/usr/bin/env bash
# The build keeps the floors: each floor's library is compiled seeing only
# its own folder and the floors below (floors/ in the build folder). An
# include of a floor above must not compile there, and one of a floor below
# must.
#   tools/check_floors_test.sh floors-dir [compiler]
set -euo pipefail
floors=$1
cxx=${2:-${CXX:-c++}}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# floor | header | whether it compiles there
cases=(
    'core|core/state.h|yes'
    'core|render/surface.h|no'
    'core|ui/palette.h|no'
    'core|birds/birds.h|no'
    'core|game/game.h|no'
    'render|core/tools.h|yes'
    'render|render/tiles.h|yes'
    'render|ui/mouse.h|no'
    'render|birds/birds.h|no'
    'render|game/frame.h|no'
    'ui|render/sprites.h|yes'
    'ui|birds/birds.h|no'
    'ui|game/startup.h|no'
    'birds|birds/rotate.h|yes'
    'birds|ui/keys.h|no'
    'birds|game/monthly.h|no'
    'game|ui/palette.h|yes'
    'game|birds/birds.h|yes'
)
wrong=0
for c in "${cases[@]}"; do
    IFS='|' read -r floor header expected <<<"$c"
    mkdir -p "$tmp/$floor"
    printf '#include "%s"\n' "$header" >"$tmp/$floor/planted.cpp"
    if "$cxx" -std=c++20 -fsyntax-only -I "$floors/$floor" "$tmp/$floor/planted.cpp" 2>/dev/null; then
        got=yes
    else
        got=no
    fi
    if [ "$got" != "$expected" ]; then
        echo "$floor/ including $header: compiled=$got, expected $expected"
        wrong=1
    fi
done
((wrong == 0)) || exit 1
echo "Every floor compiles what it may include and refuses the floors above (${#cases[@]} includes)."
