#!/bin/sh
# Flashes each firmware image on the simulated controller with the real
# waits and prints, one figure a line, the seconds it took and the seconds of
# waiting the sequence itself asks for (about 16 s and 24 s).
set -e
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
B="$ROOT/build"
cmake --build "$B" --target lumatch_flash_bench nvsim >/dev/null
"$B/wine/wine-setup.sh" start >/dev/null
mkdir -p "$B/wine/simstate"
status=0
NVSIM_STATE="Z:$B/wine/simstate/lumatch-bench.bin" "$B/wine/wine-run.sh" "$B/bin/lumatch_flash_bench.exe" || status=$?
"$B/wine/wine-setup.sh" stop >/dev/null
exit $status
