#!/usr/bin/env bash
# Sets up a Debian 12 machine for Verdlow and builds it.
#   ./verdlow.sh play    install what is missing, build, start the game
#   ./verdlow.sh test    install what is missing, build, run every test
#                        (plain build with warnings as errors, then again
#                        under AddressSanitizer and UndefinedBehaviorSanitizer,
#                        then a minute of fuzzing the save file)
#   ./verdlow.sh bench   build optimised and run the benchmarks
#   ./verdlow.sh package build the Debian package from this working tree,
#                        check it with lintian, print the .deb's path last
set -euo pipefail
cd "$(dirname "$0")"

# What the game needs to build; the tests, benchmarks and fuzzing need more.
GAME_PACKAGES=(g++ cmake ninja-build pkg-config qt6-base-dev)
DEV_PACKAGES=(libgtest-dev libbenchmark-dev clang libclang-rt-14-dev)
# Building and checking the Debian package (its own build dependencies come
# from debian/control).
PACKAGE_PACKAGES=(dpkg-dev debhelper lintian appstream)

install_missing() {  # packages...
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

configure_and_build() {  # dir, extra cmake args...
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir"
}

case "${1:-}" in
    play)
        # Only the game: no tests, benchmarks or tools.
        install_missing "${GAME_PACKAGES[@]}"
        cmake -S . -B build/game -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DVERDLOW_TESTS=OFF -DVERDLOW_BENCH=OFF >/dev/null
        cmake --build build/game --target verdlow
        exec build/game/verdlow
        ;;
    test)
        install_missing "${GAME_PACKAGES[@]}" "${DEV_PACKAGES[@]}"
        configure_and_build build/check -DCMAKE_BUILD_TYPE=Debug -DVERDLOW_WERROR=ON
        ctest --test-dir build/check --output-on-failure -j2
        configure_and_build build/sanitize -DCMAKE_BUILD_TYPE=Debug -DVERDLOW_WERROR=ON \
            -DVERDLOW_SANITIZE=ON -DVERDLOW_BENCH=OFF
        ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp \
            UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
            ctest --test-dir build/sanitize --output-on-failure -j2
        # A minute of fuzzing the save file and the play that follows it.
        CC=clang CXX=clang++ configure_and_build build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DVERDLOW_FUZZ=ON -DVERDLOW_SANITIZE=ON -DVERDLOW_WERROR=ON
        mkdir -p build/fuzz/corpus
        build/fuzz/fuzz_save -max_total_time=60 -timeout=60 -print_final_stats=1 \
            build/fuzz/corpus tests/fuzz_corpus
        ;;
    bench)
        install_missing "${GAME_PACKAGES[@]}" "${DEV_PACKAGES[@]}"
        configure_and_build build/release -DCMAKE_BUILD_TYPE=Release -DVERDLOW_TESTS=OFF
        build/release/verdlow_bench
        ;;
    package)
        install_missing "${PACKAGE_PACKAGES[@]}"
        tools/check_version.sh .
        if ! dpkg-checkbuilddeps 2>/dev/null; then
            sudo=""
            [ "$(id -u)" -ne 0 ] && sudo="sudo"
            $sudo apt-get update
            DEBIAN_FRONTEND=noninteractive $sudo apt-get build-dep -y --no-install-recommends ./
        fi
        version=$(dpkg-parsechangelog -SVersion)
        arch=$(dpkg-architecture -qDEB_HOST_ARCH)
        # Unsigned, binary only; the build runs the headless tests.
        dpkg-buildpackage --no-sign -b -J"$(nproc)"
        appstreamcli validate --no-net --pedantic \
            debian/verdlow/usr/share/metainfo/org.verdlow.Verdlow.metainfo.xml
        # dpkg-buildpackage writes beside the source folder; keep the results in build/.
        out=build/package
        rm -rf "$out"
        mkdir -p "$out"
        for f in "verdlow_${version}_${arch}.deb" "verdlow-dbgsym_${version}_${arch}.deb" \
                 "verdlow_${version}_${arch}.buildinfo" "verdlow_${version}_${arch}.changes"; do
            if [ -e "../$f" ]; then mv "../$f" "$out/"; fi
        done
        debian/rules clean >/dev/null
        # Errors fail the build; warnings and notes are shown.
        lintian --fail-on error --display-info "$out/verdlow_${version}_${arch}.changes"
        echo "$PWD/$out/verdlow_${version}_${arch}.deb"
        ;;
    *)
        echo "usage: $0 play|test|bench|package" >&2
        exit 2
        ;;
esac
