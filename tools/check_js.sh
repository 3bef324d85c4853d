#!/usr/bin/env bash
# Fails when a script of the page, the browser tests or the benchmarks breaks
# the lint rules (web/eslint.config.mjs) or is not laid out as Prettier says
# (web/.prettierrc.json). With --fix it lays them out instead, then checks.
# The tools are the page's own, pinned in web/package.json (npm ci in web/).
#   tools/check_js.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=web/node_modules/.bin
if [ ! -x $bin/eslint ] || [ ! -x $bin/prettier ]; then
    echo "The JavaScript tools are missing: run npm ci in web/." >&2
    exit 1
fi
shopt -s nullglob
files=(web/*.js web/*.mjs tests/web/*.js bench/*.js)
if [ "${1:-}" = --fix ]; then
    $bin/prettier --config web/.prettierrc.json --log-level warn --write "${files[@]}"
fi
failed=0
$bin/eslint --config web/eslint.config.mjs --max-warnings 0 "${files[@]}" || failed=1
if ! $bin/prettier --config web/.prettierrc.json --check --log-level warn "${files[@]}"; then
    echo "Some scripts are not formatted: run tools/check_js.sh --fix." >&2
    failed=1
fi
(( failed == 0 )) && echo "${#files[@]} scripts are clean and formatted."
exit $failed
