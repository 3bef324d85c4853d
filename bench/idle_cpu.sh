#!/usr/bin/env bash
# CPU time of the running game at rest, beside a bare Qt window that repaints a
# 377 x 325 picture at 20 Hz, each for the same time on a virtual X display;
# first the start-up of both to the window shown, taken in turns (median of
# five; bench/startup.js, needs node and xev).
#   bench/idle_cpu.sh <build-dir> [seconds]      (needs xvfb)
# VERDLOW_DISPLAY picks another display than :73 for the virtual one.
set -euo pipefail
build=${1:?usage: idle_cpu.sh <build-dir> [seconds]}
secs=${2:-60}
display=${VERDLOW_DISPLAY:-:73}
Xvfb $display -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
# A busy machine may take a while to bring the display up.
for _ in $(seq 100); do
    DISPLAY=$display xwininfo -root >/dev/null 2>&1 && break
    sleep 0.1
done

# Prints user+system CPU seconds a program used in $secs seconds of running.
measure() {
    local dir
    dir=$(mktemp -d)
    cp "$1" "$dir/"
    (cd "$dir" && DISPLAY=$display "./$(basename "$1")" >/dev/null 2>&1) &
    local pid=$!
    sleep 2  # start-up is not "at rest"
    local t0 t1
    t0=$(awk '{print $14 + $15}' "/proc/$(pgrep -n -P $pid || echo $pid)/stat")
    sleep "$secs"
    local target
    target=$(pgrep -n -P $pid || echo $pid)
    t1=$(awk '{print $14 + $15}' "/proc/$target/stat")
    kill "$target" 2>/dev/null || true
    wait $pid 2>/dev/null || true
    rm -rf "$dir"
    awk -v a="$t0" -v b="$t1" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f", (b - a) / hz }'
}

DISPLAY=$display node "$(dirname "$0")/startup.js" 5 "$build/verdlow" "$build/bare_window"
game=$(measure "$build/verdlow")
bare=$(measure "$build/bare_window")
printf '%-28s %8s s CPU in %s s\n' "verdlow (at rest)" "$game" "$secs"
printf '%-28s %8s s CPU in %s s\n' "bare Qt window at 20 Hz" "$bare" "$secs"
