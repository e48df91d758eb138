#!/bin/sh
# Kestrel's cost at rest on the simulated card, run by hand (never in CI):
# 60 s idle in the notification area ("/A"), 60 s idle with the window shown,
# then 10 000 poll ticks for leaks. One "name value" a line, so that runs can
# be compared side by side (and with a bare tray program).
#
#   sh bench/kestrel-idle.sh [seconds] [ticks]
set -e
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
B="$ROOT/build"
SECONDS_IDLE="${1:-60}"
TICKS="${2:-10000}"
cmake --build "$B" --target Kestrel >/dev/null
mkdir -p "$B/bench"
x86_64-w64-mingw32-g++-posix -O2 -std=c++17 -municode -static -I"$ROOT" "$ROOT/bench/KestrelBench.cpp" \
  -o "$B/bench/KestrelBench.exe" -lpsapi -luser32
"$B/wine/wine-setup.sh" start >/dev/null
run() { "$B/wine/wine-run.sh" "$B/bench/KestrelBench.exe" "$@" </dev/null; }
run idle "Z:$B/bin/Kestrel.exe" "$SECONDS_IDLE" /A
run idle "Z:$B/bin/Kestrel.exe" "$SECONDS_IDLE"
run ticks "Z:$B/bin/Kestrel.exe" "$TICKS"
"$B/wine/wine-setup.sh" stop >/dev/null

# The status page: idle CPU with the page open, then GDI growth over its
# ticks (expected: none).
x86_64-w64-mingw32-g++-posix -O2 -std=c++17 -municode -static "$ROOT/bench/StatusPageBench.cpp" \
  -o "$B/bench/StatusPageBench.exe" -luser32
"$B/wine/wine-setup.sh" start >/dev/null
"$B/wine/wine-run.sh" "$B/bench/StatusPageBench.exe" idle "Z:$B/bin/Kestrel.exe" "$SECONDS_IDLE" </dev/null
"$B/wine/wine-run.sh" "$B/bench/StatusPageBench.exe" ticks "Z:$B/bin/Kestrel.exe" "$TICKS" </dev/null
"$B/wine/wine-setup.sh" stop >/dev/null
