#!/bin/sh
# The suite as a user copies it to Windows: both trees installed into one
# temporary folder, which must hold exactly the expected files, each program
# a Windows GUI program of its width; then Kestrel started from there, with
# the simulated driver in the prefix's system folder as a real one would be,
# must show its main window with live tiles and end cleanly when closed.
#
# usage: InstallSuiteTest.sh <build dir> <32-bit build dir> <expected files> <cmake> <objdump> <strings>
set -u
B="$1"; B32="$2"; EXPECTED="$3"; CMAKE="$4"; OBJDUMP="$5"; STRINGS="$6"
WINE_RUN="$B/wine/wine-run.sh"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/corvane-install.XXXXXX")"
DIR="$WORK/suite"
trap 'rm -rf "$WORK"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

[ -f "$B32/CMakeCache.txt" ] || { echo "FAIL: no 32-bit tree in $B32 (sh scripts/build.sh all builds it)"; exit 1; }
"$CMAKE" --install "$B" --prefix "$DIR" >"$WORK/install.log" || { cat "$WORK/install.log"; exit 1; }
# The 32-bit Vellum installed next would hide a test build from this tree.
[ -e "$DIR/UI/Vellum.exe" ] && fail "the 64-bit tree installs UI/Vellum.exe, its test build"
"$CMAKE" --install "$B32" --prefix "$DIR" >"$WORK/install.log" || { cat "$WORK/install.log"; exit 1; }

LC_ALL=C sort -u "$EXPECTED" >"$WORK/expected"
(cd "$DIR" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) >"$WORK/installed"
for file in $(LC_ALL=C comm -23 "$WORK/expected" "$WORK/installed"); do fail "missing: $file"; done
for file in $(LC_ALL=C comm -13 "$WORK/expected" "$WORK/installed"); do fail "unexpected: $file"; done

# The file format, a DLL's flag and the subsystem as objdump reads them:
# "pei-x86-64 00000002" is a 64-bit Windows GUI program.
pe_kind() {
  "$OBJDUMP" -p "$1" | sed -n -e 's/.*file format \(.*\)$/\1/p' -e 's/^[[:space:]]DLL$/DLL/p' \
    -e 's/^Subsystem[[:space:]]*\([0-9a-f]*\).*/\1/p' | tr '\n' ' ' | sed 's/ $//'
}
check_kind() {
  [ -f "$DIR/$1" ] || return 0
  kind=$(pe_kind "$DIR/$1")
  [ "$kind" = "$2" ] || fail "$1 is \"$kind\", not a $3 Windows GUI program (\"$2\")"
}
for program in Kestrel.exe UI/vireo.exe UI/Lumatch.exe; do check_kind "$program" "pei-x86-64 00000002" 64-bit; done
check_kind UI/Vellum.exe "pei-i386 00000002" 32-bit

# Vellum finds its panel through SetupAPI alone: the environment variable
# through which the test build takes the stand-in panel's device list is not
# in the product. The test build holds it, which shows that the search sees it.
panel_list=VELLUM_PANEL_DEVICES
holds_name() { { "$STRINGS" -a "$1"; "$STRINGS" -a -el "$1"; } | grep -q "$panel_list"; }
holds_name "$B/bin/UI/Vellum.exe" || fail "the search finds no $panel_list in the test build $B/bin/UI/Vellum.exe"
[ -f "$DIR/UI/Vellum.exe" ] && holds_name "$DIR/UI/Vellum.exe" && fail "the installed UI/Vellum.exe holds $panel_list"

# Kestrel from the installed folder, for a user without settings.
if [ -f "$DIR/Kestrel.exe" ]; then
  "$WINE_RUN" reg delete 'HKCU\Software\Kovra' /f >/dev/null 2>&1
  "$WINE_RUN" "$DIR/Kestrel.exe" </dev/null >"$WORK/kestrel.log" 2>&1 &
  kestrel=$!
  # await-window closes the window once the tiles read the card.
  ended=0
  if "$WINE_RUN" "$B/bin/await-window.exe" kestrel 90 close </dev/null >/dev/null 2>&1; then
    i=0
    while kill -0 "$kestrel" 2>/dev/null && [ $i -lt 60 ]; do sleep 0.5; i=$((i+1)); done
    if kill -0 "$kestrel" 2>/dev/null; then
      fail "Kestrel showed its tiles but did not end within 30 s of WM_CLOSE"
    else
      ended=1
    fi
  elif kill -0 "$kestrel" 2>/dev/null; then
    fail "Kestrel started from the installed folder showed no main window with live tiles within 90 s"
  else
    fail "Kestrel started from the installed folder ended before it showed its main window with live tiles"
  fi
  kill "$kestrel" 2>/dev/null
  wait "$kestrel"
  code=$?
  [ $ended -eq 0 ] || [ $code -eq 0 ] || fail "Kestrel ended with code $code when closed"
  "$WINE_RUN" reg delete 'HKCU\Software\Kovra' /f >/dev/null 2>&1
fi

[ $status -eq 0 ] && echo "PASS: $(wc -l <"$WORK/installed") files as expected, each program of its kind, Kestrel ran from them"
exit $status
