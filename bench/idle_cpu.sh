#!/usr/bin/env bash
# The desktop game beside Qt programs that do the least: start-up to the
# window shown (bench/startup.js, median of nine starts taken in turns, needs
# node and xev) and CPU time over a stretch at rest, on a virtual X display.
#   bench/idle_cpu.sh <build-dir> [seconds]      (needs xvfb)
# The sticks are tools/bare_window: a 377 x 325 picture repainted whole at
# 20 Hz; with --text under a menu with a label, the least a window with text
# does at start-up; with --boxes only two 16 x 16 boxes repainted each tick,
# the least a window does while two birds fly, sent to the display the way the
# game sends its pixels; with --still only its timer ticks. It runs on a
# session bus of its own, as on a desktop: without one every Qt program forks
# a bus launcher while it starts.
# VERDLOW_DISPLAY picks another display than :73 for the virtual one.
set -euo pipefail
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
    # The bus says it may not raise its file limit, which does not matter here.
    dbus-run-session -- "$0" "$@" 2> >(grep -v 'fd limit' >&2)
    exit
fi
build=${1:?usage: idle_cpu.sh <build-dir> [seconds]}
secs=${2:-60}
display=${VERDLOW_DISPLAY:-:73}
Xvfb $display -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
# The display is gone before the script ends, so that the next run can have it.
trap 'kill $xvfb 2>/dev/null && wait $xvfb 2>/dev/null || true' EXIT
# A busy machine may take a while to bring the display up.
for _ in $(seq 100); do
    DISPLAY=$display xwininfo -root >/dev/null 2>&1 && break
    sleep 0.1
done
if ! kill -0 $xvfb 2>/dev/null; then
    echo "Xvfb could not start on $display (is another X server using it?)" >&2
    exit 1
fi

# Starts a program in a folder of its own (so the game makes a new city) and
# prints its process id.   start [NAME=VALUE...] PROGRAM [ARG...]
start() {
    local envs=()
    while [[ $1 == *=* ]]; do envs+=("$1"); shift; done
    local dir exe
    dir=$(mktemp -d)
    cp "$1" "$dir/"
    exe="./$(basename "$1")"
    shift
    (cd "$dir" && exec env "${envs[@]}" DISPLAY=$display "$exe" "$@" >/dev/null 2>&1) &
    echo $!
}

# User+system CPU seconds of a process so far.
cpu() {
    awk -v hz="$(getconf CLK_TCK)" '{ printf "%.2f", ($14 + $15) / hz }' "/proc/$1/stat"
}

DISPLAY=$display node "$(dirname "$0")/startup.js" 9 "$build/verdlow" "$build/bare_window" \
    "$build/bare_window --text"
# The four run at the same time, so that whatever else the machine does in
# that minute weighs on each of them alike.
pids=("$(start "$build/verdlow")" "$(start "$build/bare_window")"
    "$(start QT_XCB_NO_MITSHM=1 "$build/bare_window" --boxes)"
    "$(start "$build/bare_window" --still)")
sleep 2  # start-up is not "at rest"
before=(); for p in "${pids[@]}"; do before+=("$(cpu "$p")"); done
sleep "$secs"
used=(); for i in 0 1 2 3; do used+=("$(awk -v a="${before[$i]}" -v b="$(cpu "${pids[$i]}")" 'BEGIN { printf "%.2f", b - a }')"); done
kill "${pids[@]}" 2>/dev/null || true
wait "${pids[@]}" 2>/dev/null || true
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f x", a / b }'; }
printf '%-34s %6s s CPU in %s s  %s\n' "verdlow (at rest)" "${used[0]}" "$secs" "$(ratio "${used[0]}" "${used[1]}")"
printf '%-34s %6s s CPU in %s s\n' "bare window, whole at 20 Hz" "${used[1]}" "$secs"
printf '%-34s %6s s CPU in %s s  %s\n' "bare window, two boxes at 20 Hz" "${used[2]}" "$secs" \
    "$(ratio "${used[2]}" "${used[1]}")"
printf '%-34s %6s s CPU in %s s  %s\n' "bare window, 20 Hz timer only" "${used[3]}" "$secs" \
    "$(ratio "${used[3]}" "${used[1]}")"
