#!/usr/bin/env bash
# Fails when a C++ file of the project is not laid out as .clang-format says.
#   tools/check_format.sh <source-dir> [clang-format]
set -euo pipefail
cd "${1:?usage: check_format.sh <source-dir> [clang-format]}"
format=${2:-clang-format}
mapfile -t files < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find core render ui birds game desktop web tests bench tools -name '*.cpp' -o -name '*.h')
if ! "$format" --dry-run -Werror "${files[@]}"; then
    echo "Some files are not formatted: run $format -i on them." >&2
    exit 1
fi
echo "${#files[@]} files are formatted."
