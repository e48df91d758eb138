#!/bin/sh
# run-program.sh <program> <seconds> <screenshot> <ready check> [window title] [arguments]
# Builds <program> in the 64-bit tree, with only what it needs to run (each
# program target depends on its skin and simulated libraries), and starts it
# under Wine on the simulated card: Kestrel as build/bin/Kestrel.exe, a
# companion program from the skin folder beside it, build/bin/UI/. With a
# DISPLAY it runs there until you quit it. Without one it runs on Xvfb until its window
# shows what the run script promises (await-window.exe <ready check>: kestrel,
# kestrel-tray when Kestrel's arguments hold /A, or vireo), for at most
# <seconds>; then it saves build/artifacts/<screenshot> (of the window with
# that title when one is given and found, else of the screen) and says where.
# When the bound passes first, or the program ends first, it says so and still
# saves what the screen shows.
set -e
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
PROGRAM="$1"; BOUND="$2"; SHOT_NAME="$3"; READY="$4"; TITLE="$5"
shift 5 2>/dev/null || shift $#
# Kestrel started with /A (found as the program finds it: anywhere in the
# upper-cased arguments) keeps its window in the notification area.
if [ "$READY" = kestrel ]; then
  case "$(printf '%s ' "$@" | tr '[:lower:]' '[:upper:]')" in
  */A*) READY=kestrel-tray ;;
  esac
fi
case "$READY" in
kestrel) PROMISE="the first poll's readings in the tiles" ;;
kestrel-tray) PROMISE="the first poll's readings in the tiles of its hidden window" ;;
vireo) PROMISE="the result window with its result line" ;;
*) echo "run-program.sh: unknown ready check '$READY'" >&2; exit 2 ;;
esac
"$ROOT/scripts/install-deps.sh"
B="$ROOT/build"
case "$PROGRAM" in
Kestrel) EXE="$B/bin/Kestrel.exe" ;;
*) EXE="$B/bin/UI/$PROGRAM.exe" ;;
esac
cmake -S "$ROOT" -B "$B" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$B" -j "${JOBS:-$(nproc)}" --target "$PROGRAM" await-window
if [ -n "$DISPLAY" ]; then
  CORVANE_KEEP_DISPLAY=1 "$B/wine/wine-setup.sh" start
  CORVANE_KEEP_DISPLAY=1 exec "$B/wine/wine-run.sh" "$EXE" "$@"
fi
"$B/wine/wine-setup.sh" start
"$B/wine/wine-run.sh" "$EXE" "$@" </dev/null >/dev/null 2>&1 &
program=$!
"$B/wine/wine-run.sh" "$B/bin/await-window.exe" "$READY" "$BOUND" </dev/null >/dev/null &
await=$!
echo "waiting for $PROGRAM to show $PROMISE (at most $BOUND s)"
while kill -0 "$await" 2>/dev/null && kill -0 "$program" 2>/dev/null; do sleep 0.5; done
ready=0
if kill -0 "$await" 2>/dev/null; then
  kill "$await" 2>/dev/null || true
  wait "$await" 2>/dev/null || true
  ready=ended
else
  wait "$await" || ready=$?
fi
mkdir -p "$B/artifacts"
SHOT="$B/artifacts/$SHOT_NAME"
D=":$(cat "$B/wine/display")"
# The screen as the X server holds it. Not xwd -root: it builds its picture
# window by window where colormaps differ from the root's (each Wine window
# has its own) and leaves black a window that lies wholly inside another, such
# as Kestrel's page inside its main window.
shoot() {
  { [ -n "$TITLE" ] && xwd -silent -display "$D" -name "$TITLE" 2>/dev/null | /usr/bin/convert xwd:- "$1" 2>/dev/null; } ||
    DISPLAY="$D" /usr/bin/import -silent -window root "$1"
}
# Wine hands what a window painted to the X server a moment later: take the
# picture once two in a row are the same (or after a few seconds).
shoot "$SHOT"
tries=0
while [ $tries -lt 10 ]; do
  sleep 0.5
  shoot "$SHOT.next.png"
  if /usr/bin/compare -metric AE "$SHOT" "$SHOT.next.png" null: 2>/dev/null; then break; fi
  mv -f "$SHOT.next.png" "$SHOT"
  tries=$((tries + 1))
done
rm -f "$SHOT.next.png"
"$B/wine/wine-setup.sh" stop
case "$ready" in
0)
  if [ "$READY" = kestrel-tray ]; then
    echo "$PROGRAM ran on Xvfb in the notification area, as /A asks (its window stays hidden until the icon is clicked), and its tiles show the first poll's readings; screenshot of the screen with the icon: $SHOT"
  else
    echo "$PROGRAM ran on Xvfb and showed $PROMISE; screenshot: $SHOT"
  fi ;;
ended) echo "$PROGRAM ended before it showed $PROMISE; the screenshot shows the screen as it was: $SHOT"; exit 1 ;;
1) echo "$PROGRAM did not show $PROMISE within $BOUND s (a busy machine? give more seconds); the screenshot shows the screen as it was: $SHOT"; exit 1 ;;
*) echo "the window check did not run (code $ready); the screenshot shows the screen as it was: $SHOT"; exit 1 ;;
esac
