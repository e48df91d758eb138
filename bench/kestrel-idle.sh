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

# ---- Lighting tick ----
# Idle in the notification area with the card's lighting in mode 0 (GPU
# Temperature) and in mode 2 (Rainbow): the 200 ms tick then reads the
# registry (8 values and a temperature for mode 0, 2 values for mode 2) and
# sends a colour on every tick. Compare cpu_seconds with the "run tray" lines.
LED_KEY='HKCU\Software\Kovra\Kestrel\10DE2F044B560401\0'
"$B/wine/wine-setup.sh" start >/dev/null
for mode in 0 2; do
  "$B/wine/wine-run.sh" reg add "$LED_KEY" /v LedCtrlMode /t REG_SZ /d "$mode" /f >/dev/null 2>&1
  echo "lighting_mode $mode"
  run idle "Z:$B/bin/Kestrel.exe" "$SECONDS_IDLE" /A
done
"$B/wine/wine-run.sh" reg delete "$LED_KEY" /v LedCtrlMode /f >/dev/null 2>&1 || true
"$B/wine/wine-setup.sh" stop >/dev/null
