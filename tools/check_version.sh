#!/usr/bin/env bash
# Fails when debian/changelog's upstream version is not the project's version
# (CMake's project(... VERSION ...), read from CMakeLists.txt when not given).
#   tools/check_version.sh <source-folder> [version]
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"
project=${2:-$(sed -nE 's/^project\(verdlow VERSION ([^ )]+).*/\1/p' CMakeLists.txt)}
# First line: "verdlow (EPOCH:UPSTREAM-REVISION) ..."; epoch and revision are
# the package's own.
package=$(sed -nE '1s/^verdlow \(([^)]+)\).*/\1/p' debian/changelog)
upstream=${package#*:}
upstream=${upstream%-*}
if [ -z "$project" ] || [ "$upstream" != "$project" ]; then
    echo "debian/changelog is at version '$upstream' ('$package') but the project is at '$project'."
    echo "Give the project and debian/changelog the same version (a new version needs a changelog entry)."
    exit 1
fi
echo "debian/changelog and the project agree on version $project."
