#!/usr/bin/env bash
# Fails when a game folder (core, render, ui, birds) includes a platform shell
# or a toolkit header: the game must build and run unchanged under any shell.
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
echo "The game folders include no shell and no platform header."
