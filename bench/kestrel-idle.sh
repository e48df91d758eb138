#!/bin/sh
# Kestrel's cost at rest on the simulated card, run by hand (never in CI):
# idle in the notification area ("/A") and idle with the window shown, each
# beside the bare tray program with the same timers, then poll ticks for
# leaks. One "name value" a line ("n/a" where the platform cannot count), so
# that runs can be compared side by side.
#
#   sh bench/kestrel-idle.sh [seconds] [ticks]
#
# Defaults: 60 s and 10 000 ticks; KESTREL_BENCH_SECONDS and
# KESTREL_BENCH_TICKS stand in for missing arguments (for a quick check).
set -e
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
B="$ROOT/build"
SECONDS_IDLE="${1:-${KESTREL_BENCH_SECONDS:-60}}"
TICKS="${2:-${KESTREL_BENCH_TICKS:-10000}}"
cmake --build "$B" --target Kestrel >/dev/null
mkdir -p "$B/bench"
x86_64-w64-mingw32-g++-posix -O2 -std=c++17 -municode -static -I"$ROOT" "$ROOT/bench/KestrelBench.cpp" \
  -o "$B/bench/KestrelBench.exe" -lpsapi -luser32
x86_64-w64-mingw32-g++-posix -O2 -std=c++17 -municode -mwindows -static "$ROOT/bench/BareTray.cpp" \
  -o "$B/bench/BareTray.exe" -lshell32 -luser32
"$B/wine/wine-setup.sh" start >/dev/null
run() { "$B/wine/wine-run.sh" "$B/bench/KestrelBench.exe" "$@" </dev/null; }
run idle "Z:$B/bin/Kestrel.exe" "Z:$B/bench/BareTray.exe" "$SECONDS_IDLE" /A
run idle "Z:$B/bin/Kestrel.exe" "Z:$B/bench/BareTray.exe" "$SECONDS_IDLE"
run ticks "Z:$B/bin/Kestrel.exe" "$TICKS"
"$B/wine/wine-setup.sh" stop >/dev/null

# The status page: idle CPU with the page open, then GDI growth over its
# ticks (expected: none).
"$B/wine/wine-setup.sh" start >/dev/null
run status-idle "Z:$B/bin/Kestrel.exe" "$SECONDS_IDLE"
run status-ticks "Z:$B/bin/Kestrel.exe" "$TICKS"
"$B/wine/wine-setup.sh" stop >/dev/null
