#!/bin/sh
# run-program.sh <program> <seconds> <screenshot> [window title]
# Builds <program> in the 64-bit tree, with only what it needs to run (each
# program target depends on its skin and simulated libraries), and starts
# build/bin/<program>.exe under Wine on the
# simulated card. With a DISPLAY it runs there until you quit it; without one
# it runs on Xvfb for <seconds>, saves build/artifacts/<screenshot> (of the
# window with that title when one is given and found, else of the screen)
# and says where.
set -e
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
PROGRAM="$1"; SECONDS_ON_XVFB="$2"; SHOT_NAME="$3"; TITLE="$4"
shift 4 2>/dev/null || shift $#
"$ROOT/scripts/install-deps.sh"
B="$ROOT/build"
cmake -S "$ROOT" -B "$B" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$B" -j "${JOBS:-$(nproc)}" --target "$PROGRAM"
if [ -n "$DISPLAY" ]; then
  CORVANE_KEEP_DISPLAY=1 "$B/wine/wine-setup.sh" start
  CORVANE_KEEP_DISPLAY=1 exec "$B/wine/wine-run.sh" "$B/bin/$PROGRAM.exe" "$@"
fi
"$B/wine/wine-setup.sh" start
"$B/wine/wine-run.sh" "$B/bin/$PROGRAM.exe" "$@" </dev/null >/dev/null 2>&1 &
sleep "$SECONDS_ON_XVFB"
mkdir -p "$B/artifacts"
SHOT="$B/artifacts/$SHOT_NAME"
D=":$(cat "$B/wine/display")"
# The screen as the X server holds it. Not xwd -root: it builds its picture
# window by window where colormaps differ from the root's (each Wine window
# has its own) and leaves black a window that lies wholly inside another, such
# as Kestrel's page inside its main window.
{ [ -n "$TITLE" ] && xwd -silent -display "$D" -name "$TITLE" 2>/dev/null | /usr/bin/convert xwd:- "$SHOT" 2>/dev/null; } ||
  DISPLAY="$D" /usr/bin/import -silent -window root "$SHOT"
"$B/wine/wine-setup.sh" stop
echo "$PROGRAM ran on Xvfb; screenshot: $SHOT"
