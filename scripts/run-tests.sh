#!/bin/sh
# Builds both trees and runs every test: the 64-bit tree's tests under Wine,
# the 32-bit tree's checks of what it built.
set -e
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh" all
JOBS="${JOBS:-$(nproc)}"
status=0
ctest --test-dir "$ROOT/build32" --output-on-failure || status=1
# A test program that Wine leaves hanging at start or exit on a loaded
# machine (seen with programs that finish in a second alone) gets one more run.
ctest --test-dir "$ROOT/build" --output-on-failure -j "$JOBS" --repeat after-timeout:2 || status=1
exit $status
