#!/usr/bin/env bash
# The direction of the house, judged by the file the compiler opens for each
# include, however it is spelled (quotes or angle brackets, "../", a header in
# a subfolder). Floors from the ground up:
#   core/    includes only core/;
#   render/  core/ and render/;
#   birds/   core/, render/ and birds/;
#   ui/      core/, render/ and ui/;
#   game/    the conductors: any game folder and game/;
#   desktop/ and web/, the shells: their own folder and, of the game, only
#            game/game.h; besides that their toolkit and the standard library.
# No game folder includes a toolkit (Qt, emscripten) or a shell.
#   tools/check_layers.sh [root] [compiler]
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/..}" && pwd -P)
cxx=${2:-${CXX:-c++}}
cd "$root"

folders=(core render ui birds game desktop web)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# What a file of each folder may reach in the project.
may_include() {  # folder of the including file, project path of the included one
    local from=$1 to=$2
    case "$from:${to%%/*}" in
        core:core | render:core | render:render | birds:core | birds:render | birds:birds | \
            ui:core | ui:render | ui:ui | game:core | game:render | game:ui | game:birds | \
            game:game | desktop:desktop | web:web) return 0 ;;
    esac
    [[ ($from == desktop || $from == web) && $to == game/game.h ]]
}

is_toolkit() {  # a resolved or unresolved header outside the project
    [[ $1 =~ (^|/)(Q[A-Za-z]*|qt[^/]*|Qt[^/]*|emscripten[^/]*|X11|xcb|gtk[^/]*)(/|$|\.h) ]]
}

# Every include directive of the checked folders, one per line:
# file<TAB>line<TAB>directive. Comments after the name are dropped.
directives=$tmp/directives
{ grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include' \
    "${folders[@]}" 2>/dev/null || true; } | LC_ALL=C sort |
    sed -E 's|^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*([<"][^>"]*[>"]).*|\1\t\2\t#include \3|' \
        >"$directives"

# Resolve each directive the way the compiler does for that file: quotes look
# in the file's own folder first, then in the project's root (the build's one
# include root), angle brackets in the root alone. Each distinct directive of
# a folder (of the whole tree, for angle brackets) gets a source file of its
# own, so one compiler run per folder answers for all of them: the first
# dependency of each is the file it opens. The system's folders are left out
# (-nostdinc): they hold no file of the project, and what is not found here
# is outside it, the standard library or a toolkit, told apart by name.
files=() lines=() keys=()
declare -A ids=() groups=() target=()
n=0
while IFS=$'\t' read -r file line directive; do
    if [[ $directive == *\"* ]]; then group=${file%/*}; else group="<>"; fi
    key=$group$'\t'$directive
    if [ -z "${ids[$key]:-}" ]; then
        n=$((n + 1))
        ids[$key]=$n
        [ -n "${groups[$group]:-}" ] || groups[$group]=$tmp/g${#groups[@]}
        mkdir -p "${groups[$group]}"
        printf '%s\n' "$directive" >"${groups[$group]}/d$n.cpp"
    fi
    files+=("$file") lines+=("$line") keys+=("$key")
done <"$directives"
for group in "${!groups[@]}"; do
    quote=()
    [ "$group" = "<>" ] || quote=(-iquote "$root/$group")
    # The compiler's own first include (stdc-predef.h) is not the file's.
    while read -r id path; do
        target[$id]=$path
    done < <(cd "${groups[$group]}" && "$cxx" -std=c++20 -M -MG -nostdinc "${quote[@]}" -I "$root" d*.cpp |
        sed -e ':a' -e '/\\$/N; s/\\\n//; ta' |
        sed -E -e 's|[^[:space:]]*/stdc-predef\.h||' \
            -e 's/^d([0-9]+)\.o:[[:space:]]+d[0-9]+\.cpp[[:space:]]*([^[:space:]]*).*/\1 \2/')
done
resolved=$tmp/resolved
for ((i = 0; i < ${#files[@]}; i++)); do
    key=${keys[i]}
    printf '%s\t%s\t%s\t%s\n' "${files[i]}" "${lines[i]}" "${key#*$'\t'}" "${target[${ids[$key]}]:-}"
done >"$resolved"

# The project's files by the path the compiler opened, in one call.
mapfile -t targets < <(cut -f4 "$resolved")
mapfile -t reals < <(for t in "${targets[@]}"; do [[ $t == /* ]] && echo "$t" || echo /nonexistent; done |
    xargs -r -d '\n' realpath -m --)

against=""
i=0
while IFS=$'\t' read -r file line directive target; do
    real=${reals[i]}
    i=$((i + 1))
    from=${file%%/*}
    spelled=${directive#\#include }
    if [[ $real == "$root"/* ]]; then
        to=${real#"$root"/}
        may_include "$from" "$to" && continue
        against+="$file:$line: includes $to (as $spelled): "
        case $from in
            desktop | web) against+="a shell reaches the game only through game/game.h"$'\n' ;;
            *) against+="$from/ may not include ${to%%/*}/"$'\n' ;;
        esac
        continue
    fi
    # Outside the project: the standard library and the system are
    # everyone's; a toolkit is the shells' alone.
    is_toolkit "$target" || continue
    [[ $from == desktop || $from == web ]] && continue
    against+="$file:$line: includes the toolkit header $spelled"$'\n'
done <"$resolved"

if [ -n "$against" ]; then
    echo "An include goes against the direction of the house (see README, How it is built):"
    printf '%s' "$against"
    exit 1
fi
echo "$(wc -l <"$resolved") includes of ${folders[*]} keep the direction of the house."
