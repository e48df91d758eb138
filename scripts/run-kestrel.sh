#!/bin/sh
# Builds Kestrel and starts it under Wine on the simulated card. With a
# DISPLAY it runs there until you quit it; without one it runs on Xvfb for a
# few seconds, saves a screenshot and says where.
set -e
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/install-deps.sh"
B="$ROOT/build"
# Only what the run needs: the program, its skin and the simulated platform.
cmake -S "$ROOT" -B "$B" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$B" -j "${JOBS:-$(nproc)}" --target Kestrel
if [ -n "$DISPLAY" ]; then
  CORVANE_KEEP_DISPLAY=1 "$B/wine/wine-setup.sh" start
  CORVANE_KEEP_DISPLAY=1 exec "$B/wine/wine-run.sh" "$B/bin/Kestrel.exe" "$@"
fi
"$B/wine/wine-setup.sh" start
"$B/wine/wine-run.sh" "$B/bin/Kestrel.exe" "$@" </dev/null >/dev/null 2>&1 &
sleep "${KESTREL_RUN_SECONDS:-8}"
mkdir -p "$B/artifacts"
SHOT="$B/artifacts/kestrel-run.png"
xwd -root -silent -display ":$(cat "$B/wine/display")" | /usr/bin/convert xwd:- "$SHOT"
"$B/wine/wine-setup.sh" stop
echo "Kestrel ran on Xvfb; screenshot: $SHOT"
