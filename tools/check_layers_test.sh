#!/usr/bin/env bash
# The direction check must keep catching: on a copy of the game folders and
# the desktop shell it passes, and with one include planted against the
# direction it fails and names that include.
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
check() { bash "$root/tools/check_layers.sh" "$tmp"; }

cp -r "$root/core" "$root/render" "$root/ui" "$root/birds" "$root/desktop" "$tmp/"
check >/dev/null
# file that gets the include : the include
for plant in core/state.cpp:ui/palette.h ui/palette.cpp:core/startup.h \
    render/tiles.cpp:birds/birds.h birds/rotate.cpp:render/frame.h ui/titles.h:birds/birds.h \
    core/numbers.h:QWidget desktop/main.cpp:render/tiles.h; do
    file=${plant%%:*} header=${plant#*:}
    cp "$tmp/$file" "$tmp/saved"
    [[ $header == Q* ]] && line="#include <$header>" || line="#include \"$header\""
    printf '%s\n' "$line" >>"$tmp/$file"
    if out=$(check); then
        echo "planted $line in $file, and the check passed"
        exit 1
    fi
    if [[ $out != *"$file:"*"$header"* ]]; then
        echo "planted $line in $file, and the check did not name it:"
        echo "$out"
        exit 1
    fi
    mv "$tmp/saved" "$tmp/$file"
done
echo "Every planted include was caught."
