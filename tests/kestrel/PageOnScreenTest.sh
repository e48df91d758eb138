#!/bin/sh
# The overclocking page as a user sees it: the real Kestrel.exe under the
# tree's Wine on its Xvfb screen, the screen read back from the X server, and
# the page compared there with the skin's own page background; then once more
# after the user has dragged the main window by its top bar (xdotool's pointer,
# which the X server delivers as a real mouse's).
#
# usage: PageOnScreenTest.sh <build dir>
#
# The screen is read with ImageMagick's import (the server's picture of the
# root), not with xwd -root: xwd builds its picture window by window for
# windows whose colormap differs from the root's (every Wine window has one of
# its own), and leaves black any window that lies wholly inside another of the
# same colormap, as the page lies inside the main window.
set -u
B="$1"
WINE_RUN="$B/wine/wine-run.sh"
D=":$(cat "$B/wine/display")"
PAGE_IMAGE="$B/bin/UI/page_bg.png"
TITLE="OVER CLOCKER"
WORK="$B/artifacts/page-on-screen"
IM=/usr/bin
rm -rf "$WORK"
mkdir -p "$WORK"

fail() {
  echo "FAIL: $*"
  [ -f "$WORK/screen.png" ] && cp "$WORK/screen.png" "$B/artifacts/page-on-screen.png" &&
    echo "screen: $B/artifacts/page-on-screen.png"
  stop_kestrel
  exit 1
}

KESTREL=""
stop_kestrel() {
  [ -n "$KESTREL" ] || return 0
  "$WINE_RUN" taskkill /IM Kestrel.exe >/dev/null 2>&1
  i=0
  while kill -0 "$KESTREL" 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done
  kill "$KESTREL" 2>/dev/null
  wait "$KESTREL" 2>/dev/null
  KESTREL=""
  "$WINE_RUN" reg delete 'HKCU\Software\Kovra' /f >/dev/null 2>&1
}

# "x y w h" of the X window named $1 once it is mapped, else nothing.
geometry_of() {
  xwininfo -display "$D" -name "$1" 2>/dev/null | awk '
    /Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} /Map State: IsViewable/ {v=1}
    END {if (v) print x, y, w, h}'
}

# Whether the X server stacks the window named $1 above the one named $2
# (the root's children, topmost first).
stacked_above() {
  xwininfo -display "$D" -root -children 2>/dev/null | awk -v a="\"$1\":" -v b="\"$2\":" '
    index($0, a) && !seen {print "above"; exit} index($0, b) {seen=1}' | grep -q above
}

# Pixels of region $2 (WxH+X+Y) that differ by more than the fuzz between
# the captured page $1 and the skin's page background scaled to its size.
differing() {
  "$IM/compare" -metric AE -fuzz 12% "$1[$2]" "$WORK/expected.png[$2]" null: 2>&1 | awk '{print int($1)}'
}

# Pixels of region $2 in image $1 near colour $3.
pixels_of() {
  "$IM/convert" "$1[$2]" -alpha off -fuzz 12% -fill black +opaque "$3" -fill white -opaque "$3" \
    -format "%[fx:int(mean*w*h+0.5)]" info:
}

[ -f "$PAGE_IMAGE" ] || fail "no skin page image $PAGE_IMAGE"
# The accent bar at the start of the rule under the title (design pixels).
ACCENT=$("$IM/convert" "$PAGE_IMAGE" -format "%[pixel:p{64,73}]" info:)
"$WINE_RUN" reg delete 'HKCU\Software\Kovra' /f >/dev/null 2>&1
"$WINE_RUN" "$B/bin/Kestrel.exe" </dev/null >"$WORK/kestrel.log" 2>&1 &
KESTREL=$!

# One look at the screen: whether the page lies where the X server maps it,
# as the skin draws it; `result` says what was seen.
page_on_screen() {
  geometry=$(geometry_of "$TITLE")
  [ -n "$geometry" ] || { result="the page \"$TITLE\" is not mapped"; return 1; }
  set -- $geometry
  x=$1; y=$2; w=$3; h=$4
  DISPLAY="$D" "$IM/import" -silent -window root "$WORK/screen.png" 2>/dev/null || return 1
  "$IM/convert" "$WORK/screen.png" -crop "${w}x${h}+${x}+${y}" +repage "$WORK/page.png" || return 1
  # Scaled as the program scales it (bilinear).
  [ -f "$WORK/expected.png" ] ||
    "$IM/convert" "$PAGE_IMAGE" -filter Triangle -resize "${w}x${h}!" "$WORK/expected.png"
  # The title band right of the title with the rule under it, pixel for
  # pixel; the accent bar at the rule's start and the title's text (drawn
  # white) by their colours, whose edges the scaling blends.
  band="$((w * 37 / 100))x$((h * 14 / 100))+$((w * 60 / 100))+$((h * 2 / 100))"
  accent="$((w * 7 / 100))x$((h * 4 / 100))+$((w / 100))+$((h * 12 / 100))"
  title="$((w * 36 / 100))x$((h * 10 / 100))+$((w * 2 / 100))+$((h * 2 / 100))"
  band_off=$(differing "$WORK/page.png" "$band")
  accent_on=$(pixels_of "$WORK/page.png" "$accent" "$ACCENT")
  title_white=$(pixels_of "$WORK/page.png" "$title" white)
  result="page at $x,$y ${w}x${h}: band $band differs in $band_off px, accent $accent has $accent_on px of $ACCENT, title $title has $title_white white px"
  # A one-percent margin for the band's scaled edges; the bar keeps well
  # over 30 pixels and the title's strokes well over 50 at any font.
  [ "$band_off" -le $((w * 37 * h * 14 / 1000000)) ] && [ "$accent_on" -ge 30 ] && [ "$title_white" -ge 50 ]
}

# Polls page_on_screen for $1 seconds.
await_page() {
  deadline=$(($(date +%s) + $1))
  while [ "$(date +%s)" -lt $deadline ]; do
    sleep 0.5
    kill -0 "$KESTREL" 2>/dev/null || fail "Kestrel ended early"
    page_on_screen && return 0
  done
  return 1
}

# The page is shown at the main window's second paint and painted after
# that; 45 s is far more than a loaded machine needs.
await_page 45 || fail "$result"
echo "PASS: $result"
cp "$WORK/screen.png" "$B/artifacts/page-on-screen.png"

# A drag of the main window by its own background (a bare corner of its top
# bar) with the mouse, as the X server delivers it: the system's move loop
# moves the window, and the page comes along on top of it.
set -- $(geometry_of Corvane)
[ $# -eq 4 ] || fail "the main window is not mapped"
from_x=$(($1 + 6)); from_y=$(($2 + 6)); main_x=$1; main_y=$2
set -- $(geometry_of "$TITLE")
page_x=$1; page_y=$2
DISPLAY="$D" xdotool mousemove $from_x $from_y sleep 0.3 mousedown 1 sleep 0.3 || fail "no mouse input (xdotool)"
for step in 1 2 3 4 5 6; do
  DISPLAY="$D" xdotool mousemove $((from_x + 10 * step)) $((from_y + 8 * step)) sleep 0.08
done
DISPLAY="$D" xdotool mouseup 1
await_page 15
on_screen=$?
set -- $(geometry_of Corvane)
[ "$1 $2" = "$((main_x + 60)) $((main_y + 48))" ] || fail "the drag moved the main window from $main_x,$main_y to $1,$2"
set -- $(geometry_of "$TITLE")
[ "$1 $2" = "$((page_x + 60)) $((page_y + 48))" ] || fail "the page stayed behind at $1,$2 (was $page_x,$page_y)"
stacked_above "$TITLE" Corvane || fail "after the drag the main window lies over the page; $result"
[ $on_screen -eq 0 ] || fail "after the drag: $result"
echo "PASS after the drag: $result"
cp "$WORK/screen.png" "$B/artifacts/page-on-screen-dragged.png"
stop_kestrel
exit 0
