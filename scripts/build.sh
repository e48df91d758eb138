#!/bin/sh
# Configures and builds the 64-bit tree (build/) and, with "all", the 32-bit
# tree (build32/) as well.
set -e
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
JOBS="${JOBS:-$(nproc)}"
cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$ROOT/build" -j "$JOBS"
if [ "$1" = all ]; then
  cmake -S "$ROOT" -B "$ROOT/build32" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-i686.cmake" >/dev/null
  cmake --build "$ROOT/build32" -j "$JOBS"
fi
