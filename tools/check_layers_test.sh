#!/usr/bin/env bash
# The direction check must keep catching: on a copy of the checked folders it
# passes; with a table of includes planted against the direction, in every
# spelling, it fails and names each one.
#   tools/check_layers_test.sh [root]
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cp -r "$root"/{core,render,ui,birds,game,desktop,web} "$tmp/"
if ! out=$(bash "$root/tools/check_layers.sh" "$tmp"); then
    echo "the check fails on the tree as it is:"
    echo "$out"
    exit 1
fi

# A header in a new subfolder of the ground floor, which reaches up.
mkdir -p "$tmp/core/parts"
printf '#pragma once\n#include "render/surface.h"\n' >"$tmp/core/parts/extra.h"

# file that gets the line | the line | what the check must name
plants=(
    'core/state.cpp|#include <ui/palette.h>|ui/palette.h'
    'core/calendar.cpp|#include "../birds/birds.h"|birds/birds.h'
    'core/parts/extra.h||render/surface.h'
    'core/month.cpp|  #  include   "render/tiles.h"  // spaced out|render/tiles.h'
    'render/tiles.cpp|#include "birds/birds.h"|birds/birds.h'
    'birds/rotate.cpp|#include "../ui/mouse.h"|ui/mouse.h'
    'ui/palette.cpp|#include "game/startup.h"|game/startup.h'
    'core/numbers.h|#include <QWidget>|QWidget'
    'render/surface.cpp|#include <emscripten.h>|emscripten.h'
    'game/frame.cpp|#include "desktop/signals.h"|desktop/signals.h'
    'desktop/main.cpp|#include "render/surface.h"|render/surface.h'
    'desktop/signals.cpp|#include <core/state.h>|core/state.h'
    'web/main.cpp|#include "../ui/pointer.h"|ui/pointer.h'
    'web/main.cpp|#include "desktop/signals.h"|desktop/signals.h'
)
for plant in "${plants[@]}"; do
    IFS='|' read -r file line _ <<<"$plant"
    [ -n "$line" ] && printf '%s\n' "$line" >>"$tmp/$file"
done

if out=$(bash "$root/tools/check_layers.sh" "$tmp"); then
    echo "includes were planted against the direction, and the check passed"
    exit 1
fi
missed=0
for plant in "${plants[@]}"; do
    IFS='|' read -r file line named <<<"$plant"
    if ! grep -qF "$file:" <<<"$out" || ! grep -F "$file:" <<<"$out" | grep -qF "$named"; then
        echo "planted '$line' in $file, and the check did not name $named"
        missed=1
    fi
done
if ((missed)); then
    echo "The check said:"
    echo "$out"
    exit 1
fi
echo "Every planted include was caught and named (${#plants[@]})."
