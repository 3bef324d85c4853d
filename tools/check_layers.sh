#!/usr/bin/env bash
# The direction of the house. Fails when a game folder (core, render, ui,
# birds) includes a platform shell or a toolkit header, when the desktop
# includes the game other than through game/game.h, or when a game file
# includes against the direction:
#   core/    the ground: includes only core/;
#   render/  core/ and render/;
#   birds/   core/, render/ and birds/;
#   ui/      core/, render/ and ui/;
#   the conductors (start-up, the monthly update, the frame, core/game.h)
#   include any game folder, and no other game file includes a conductor.
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"

hits=$(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](desktop/|web/|Q[A-Za-z]*[>/"]|qt|emscripten)' \
    core/* render/* ui/* birds/* || true)
if [ -n "$hits" ]; then
    echo "A game folder includes a shell or a platform header:"
    echo "$hits"
    exit 1
fi

# A shell sees the game through game/game.h alone.
hits=$(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"(core|render|ui|birds|game)/' desktop/* |
    grep -v '"game/game.h"' || true)
if [ -n "$hits" ]; then
    echo "The desktop includes the game other than through game/game.h:"
    echo "$hits"
    exit 1
fi

conductors="core/startup.h core/startup.cpp core/monthly.h core/monthly.cpp core/game.h render/frame.h render/frame.cpp"
is_conductor() { [[ " $conductors " == *" $1 "* ]]; }

may_include() {  # folder of the including file, folder of the included one
    case "$1:$2" in
        core:core | render:core | render:render | birds:core | birds:render | birds:birds | \
            ui:core | ui:render | ui:ui) return 0 ;;
        *) return 1 ;;
    esac
}

against=""
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*"((core|render|ui|birds)/[^"]*)"'
while IFS=: read -r file line text; do
    is_conductor "$file" && continue
    [[ $text =~ $include ]] && target=${BASH_REMATCH[1]}
    if ! may_include "${file%%/*}" "${target%%/*}" || is_conductor "$target"; then
        against+="$file:$line: includes $target"$'\n'
    fi
done < <(grep -nHE "$include" core/* render/* ui/* birds/* || true)
if [ -n "$against" ]; then
    echo "A game file includes against the direction of the house (see README, How it is built):"
    printf '%s' "$against"
    exit 1
fi
echo "The game folders include no shell and no platform header, and keep their direction."
