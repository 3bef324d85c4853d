#!/usr/bin/env bash
# Sets up a Debian 12 machine for Verdlow and builds it.
#   ./verdlow.sh play    install what is missing, build, start the game
#   ./verdlow.sh test    install what is missing, build, run every test
#                        (plain build with warnings as errors and its tests;
#                        the page's scripts linted; the browser tests in
#                        chromium, Firefox ESR and WebKitGTK, and beside them
#                        the build under AddressSanitizer and
#                        UndefinedBehaviorSanitizer with its tests, then the
#                        fuzz targets over the kept corpus and a fixed
#                        stretch of new inputs)
#   ./verdlow.sh bench   build optimised and run the benchmarks, then time the
#                        page to its first frame on a phone in chromium
#   ./verdlow.sh web [PORT]
#                        build the browser version and serve it at
#                        http://127.0.0.1:PORT/ (default 8080) until stopped
#   ./verdlow.sh package build the Debian package from this working tree,
#                        check it with lintian, print the .deb's path last
#   ./verdlow.sh fuzz [MINUTES]
#                        fuzz the save file on both cores for MINUTES (10),
#                        then minimise what it grew into tests/fuzz_corpus,
#                        its findings kept there for good
set -euo pipefail
cd "$(dirname "$0")"

# What the game needs to build; the tests, benchmarks and fuzzing need more.
# Qt Charts draws the history window; its CMake files need Qt's OpenGL ones,
# which Debian's package does not pull in. zlib deflates a shared city.
GAME_PACKAGES=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-charts-dev libqt6opengl6-dev zlib1g-dev)
DEV_PACKAGES=(libgtest-dev libbenchmark-dev clang libclang-rt-14-dev clang-format ccache)
# The browser version builds with emscripten, its script joined by esbuild,
# and is served by Python; its tests drive Debian's chromium (its headless
# shell, and the full browser where a profile's settings count), firefox-esr and
# WebKitGTK's MiniBrowser (through webkit2gtk-driver, in an Xvfb with Mesa's
# software GL, since it has no headless mode) from Node.
WEB_PACKAGES=(emscripten esbuild python3 node-pako)
WEB_TEST_PACKAGES=(chromium chromium-headless-shell firefox-esr webkit2gtk-driver xvfb libgl1-mesa-dri fonts-dejavu-core nodejs)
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

# Node may come from elsewhere than Debian, with npm inside it; only ask
# Debian for npm when there is none.
node_packages() {
    local p=("${WEB_TEST_PACKAGES[@]}")
    command -v npm >/dev/null 2>&1 || p+=(npm)
    echo "${p[@]}"
}

# The browser version in build/web: index.html, style.css, the page's scripts
# and verdlow.wasm, a static folder any web server can serve.
build_web() {
    # emscripten's optimiser needs Debian's node-acorn, which a node that is
    # not Debian's own cannot find without this.
    export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
    emcmake cmake -S . -B build/wasm -G Ninja -DCMAKE_BUILD_TYPE=Release -DVERDLOW_WERROR=ON \
        -DVERDLOW_DESKTOP=OFF -DVERDLOW_TESTS=OFF -DVERDLOW_BENCH=OFF \
        -DVERDLOW_WEB_DIR="$PWD/build/web" >/dev/null
    # The page, and a second build of it for the browser tests of a deploy.
    cmake --build build/wasm --target all verdlow_web_next_app
}

# Says what comes next and how long the run has taken so far.
step() {
    echo "== [$(( SECONDS / 60 )) min $(( SECONDS % 60 )) s] $1"
}

# Every build compiles through ccache when it is there: a run after a small
# change compiles only what changed, in each of the builds. Its key is the
# preprocessed source and the flags, so a sanitizer's objects and a plain
# build's never stand in for each other.
launcher() {
    command -v ccache >/dev/null 2>&1 || return 0
    echo -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
}

configure_and_build() {  # dir, extra cmake args... [-- targets...]
    local dir=$1 args=() targets=(); shift
    while (( $# )) && [ "$1" != "--" ]; do args+=("$1"); shift; done
    (( $# )) && shift && targets=(--target "$@")
    cmake -S . -B "$dir" -G Ninja $(launcher) "${args[@]}" >/dev/null
    cmake --build "$dir" "${targets[@]}"
}

# What the sanitizer's tests run, and nothing else: the developer tools and
# the icons were built and checked in the plain build.
SanitizedTargets=(verdlow_tests rotate_memory_tests verdlow_desktop_tests)

build_fuzzers() {
    CC=clang CXX=clang++ configure_and_build build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVERDLOW_FUZZ=ON -DVERDLOW_SANITIZE=ON -DVERDLOW_WERROR=ON
}

# Says where a fuzz run's finding is and what it did; fails.
report_findings() {  # dir
    echo "fuzzing found a fault; the input is in $1/findings:" >&2
    ls -lt "$1/findings" >&2
    grep -h -A 30 -E '^==[0-9]+==ERROR|deadly signal|^SUMMARY' "$1"/logs/*.log >&2 || true
    return 1
}

# The kept corpus, replayed by every test run and grown by every campaign:
# the named seeds, every input that once crashed (libFuzzer's crash-, leak-,
# oom- and timeout- names) beside its fix, both kept for good, and inputs
# named by their SHA-1, as few as still reach all the targets reach.
Corpus=tests/fuzz_corpus
FuzzTargets=(fuzz_save fuzz_roundtrip)
# How many new inputs the test run tries in each target, from a fixed seed.
FuzzRuns=2000

# The test run's fuzzing, the same on every run of the same tree: every input
# of the kept corpus through every target, then a stretch of new inputs from
# a fixed seed and a fixed number of runs (the seed orders the replay too).
# The seed alone decides what is tried once two things are off: the table of
# values the program compared, which holds addresses that differ from run to
# run, and libFuzzer's rereading of its output folder every second, which
# runs an input at a moment the clock picks. What the stretch finds goes to
# build/fuzz/findings and fails; the tree is never written.
replay_fuzzers() {
    local dir=build/fuzz failed=0
    rm -rf $dir/replay $dir/findings
    mkdir -p $dir/findings $dir/logs
    local opts=(-timeout=25 -print_final_stats=1 -artifact_prefix=$dir/findings/)
    # Each target on a core of its own; each keeps to its own folders.
    local runs=()
    for target in "${FuzzTargets[@]}"; do
        mkdir -p $dir/replay/$target
        $dir/$target "${opts[@]}" -seed=1 -runs=0 $Corpus >$dir/logs/$target-replay.log 2>&1 &&
            $dir/$target "${opts[@]}" -seed=1 -use_cmp=0 -reload=0 -runs=$FuzzRuns $dir/replay/$target $Corpus \
                >$dir/logs/$target-seeded.log 2>&1 &
        runs+=($!)
    done
    for run in "${runs[@]}"; do wait $run || failed=1; done
    for target in "${FuzzTargets[@]}"; do
        echo "== $target: the kept corpus, then $FuzzRuns new inputs from seed 1"
        grep -h -E '^#[0-9]+[[:space:]]+(INITED|DONE)' $dir/logs/$target-replay.log $dir/logs/$target-seeded.log 2>/dev/null || true
        # Two runs of the same tree print the same line here.
        echo "   new inputs kept: $(ls $dir/replay/$target | wc -l), their names' SHA-1 $(ls $dir/replay/$target | sha1sum | cut -c1-12)"
    done
    (( failed == 0 )) || report_findings $dir
}

# Fuzzes on both cores for the given seconds: one core plays start-up and play
# over saves all the time; the other first loads, saves and reloads them for a
# tenth of it (that target runs dry fast), then plays too. The corpora grow in
# build/fuzz/corpus from the kept one; a finding is saved in
# build/fuzz/findings and fails.
run_fuzzers() {  # seconds
    local total=$1 dir=build/fuzz
    local share=$(( total / 10 < 10 ? 10 : total / 10 ))
    (( share > total )) && share=$total
    mkdir -p $dir/corpus/save $dir/corpus/roundtrip $dir/findings $dir/logs
    rm -f $dir/logs/*.log
    local opts=(-timeout=25 -print_final_stats=1 -artifact_prefix=$dir/findings/)
    $dir/fuzz_save "${opts[@]}" -max_total_time=$total $dir/corpus/save $Corpus \
        >$dir/logs/save-1.log 2>&1 &
    local first=$!
    (
        $dir/fuzz_roundtrip "${opts[@]}" -max_total_time=$share $dir/corpus/roundtrip \
            $Corpus >$dir/logs/roundtrip.log 2>&1
        if (( total > share )); then
            $dir/fuzz_save "${opts[@]}" -max_total_time=$(( total - share )) $dir/corpus/save \
                $Corpus >$dir/logs/save-2.log 2>&1
        fi
    ) &
    local second=$! failed=0
    wait $first || failed=1
    wait $second || failed=1
    for log in $dir/logs/save-1.log $dir/logs/save-2.log $dir/logs/roundtrip.log; do
        [ -f "$log" ] || continue
        echo "== $(basename "$log" .log)"
        grep -E '^#[0-9]+[[:space:]]+DONE|^stat::' "$log" || tail -n 40 "$log"
    done
    (( failed == 0 )) || report_findings $dir
}

# Whether a file of the corpus is named by its SHA-1, as libFuzzer names what
# it grows: those a merge may drop; any other name is kept for good.
hashed() {  # path
    [[ $(basename "$1") =~ ^[0-9a-f]{40}$ ]]
}

# Brings a campaign home: its findings join the kept corpus for good, and the
# kept corpus's SHA-1-named inputs are replaced by the fewest, of them and of
# what the campaign grew, that reach every branch the targets reach (libFuzzer's
# merge, counting branches and not how often each is taken, one target after
# the other into one folder, each starting from what is there).
keep_corpus() {
    local dir=build/fuzz
    local merged=$dir/merged file
    rm -rf $merged
    mkdir -p $merged
    cp -p $dir/findings/* $Corpus/ 2>/dev/null || true
    for file in $Corpus/*; do
        hashed "$file" || cp -p "$file" $merged/
    done
    for target in "${FuzzTargets[@]}"; do
        $dir/$target -merge=1 -use_counters=0 -timeout=25 $merged $Corpus $dir/corpus/save \
            $dir/corpus/roundtrip >$dir/logs/$target-merge.log 2>&1 ||
            { tail -n 20 $dir/logs/$target-merge.log >&2; return 1; }
    done
    for file in $Corpus/*; do
        if hashed "$file"; then rm "$file"; fi
    done
    for file in $merged/*; do
        if hashed "$file"; then cp -p "$file" $Corpus/; fi
    done
    echo "the kept corpus: $(ls $Corpus | wc -l) inputs in $Corpus"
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
        step "installing what the build and tests need"
        install_missing "${GAME_PACKAGES[@]}" "${DEV_PACKAGES[@]}"
        # The browser version's packages, build and script checks wait on the
        # network and on one core at a time for much of theirs, so they go
        # beside the plain build, which fills the cores between.
        step "the plain build, warnings as errors, and its tests; beside it, the browser version and the page's scripts checked"
        mkdir -p build
        (
            install_missing "${WEB_PACKAGES[@]}" $(node_packages)
            build_web
            (cd tests/web && npm ci --no-audit --no-fund >/dev/null)
            (cd web && npm ci --no-audit --no-fund >/dev/null)
            tools/check_js.sh
            step "the browser version is built and its scripts are checked"
        ) >build/web.log 2>&1 &
        web_build=$!
        plain=0
        { configure_and_build build/check -DCMAKE_BUILD_TYPE=Debug -DVERDLOW_WERROR=ON &&
            ctest --test-dir build/check --output-on-failure -j2; } || plain=1
        step "the plain build's tests are done; waiting for the browser version"
        wait $web_build || plain=1
        cat build/web.log
        (( plain == 0 )) || exit 1
        # The browser tests wait on the browsers much of the time. Beside
        # them, at a lower priority so that the browsers keep their pace, the
        # sanitizer build and its tests, then the fuzz targets over the kept
        # corpus and a fixed stretch of new inputs, so that every run of a
        # tree fuzzes the same inputs. The random page run and the three
        # engines' scenarios take the longest; they go first, and every other
        # test file of tests/web one after the other beside them.
        step "the browser version played in chromium, Firefox ESR and WebKitGTK; beside it, the build under AddressSanitizer and UndefinedBehaviorSanitizer with its tests, then the fuzz targets"
        mkdir -p build/fuzz
        (
            renice -n 10 $BASHPID >/dev/null
            configure_and_build build/sanitize -DCMAKE_BUILD_TYPE=Debug -DVERDLOW_WERROR=ON \
                -DVERDLOW_SANITIZE=ON -DVERDLOW_BENCH=OFF -- "${SanitizedTargets[@]}"
            ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp \
                UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
                ctest --test-dir build/sanitize --output-on-failure -j2
            step "the sanitizer's tests passed; the fuzz targets"
            build_fuzzers
            replay_fuzzers
        ) >build/beside.log 2>&1 &
        beside=$!
        first=(tests/web/random.test.js tests/web/engines.test.js)
        web_tests=("${first[@]}")
        for f in tests/web/*.test.js; do
            [[ " ${first[*]} " == *" $f "* ]] || web_tests+=("$f")
        done
        web=0 others=0
        VERDLOW_SNAPSHOT=$PWD/build/check/snapshot node --test --test-concurrency=3 "${web_tests[@]}" || web=1
        step "the browser tests are done; waiting for the sanitizer's tests and the fuzz targets"
        wait $beside || others=1
        cat build/beside.log
        (( web == 0 && others == 0 )) || exit 1
        step "all passed"
        ;;
    bench)
        install_missing "${GAME_PACKAGES[@]}" "${DEV_PACKAGES[@]}"
        configure_and_build build/release -DCMAKE_BUILD_TYPE=Release -DVERDLOW_TESTS=OFF
        build/release/verdlow_bench
        # The page's time to its first frame on a phone, in chromium.
        install_missing "${WEB_PACKAGES[@]}" $(node_packages)
        build_web
        (cd tests/web && npm ci --no-audit --no-fund >/dev/null)
        node bench/first_frame.js
        ;;
    web)
        port=${2:-8080}
        install_missing "${WEB_PACKAGES[@]}"
        build_web
        echo "Verdlow in the browser: http://127.0.0.1:$port/  (Ctrl+C stops the server)"
        exec python3 -c '
import functools, http.server, sys
handler = http.server.SimpleHTTPRequestHandler
handler.extensions_map[".wasm"] = "application/wasm"
http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])),
    functools.partial(handler, directory=sys.argv[2])).serve_forever()
' "$port" build/web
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
    fuzz)
        minutes=${2:-10}
        if ! [[ $minutes =~ ^[0-9]+$ ]] || (( minutes < 1 )); then
            echo "usage: $0 fuzz [MINUTES]" >&2
            exit 2
        fi
        install_missing "${GAME_PACKAGES[@]}" "${DEV_PACKAGES[@]}"
        build_fuzzers
        found=0
        run_fuzzers $(( minutes * 60 )) || found=1
        keep_corpus
        exit $found
        ;;
    *)
        echo "usage: $0 play|test|bench|web [PORT]|package|fuzz [MINUTES]" >&2
        exit 2
        ;;
esac
