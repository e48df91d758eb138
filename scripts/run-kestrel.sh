#!/bin/sh
# Builds Kestrel and starts it under Wine on the simulated card. With a
# DISPLAY it runs there until you quit it; without one it runs on Xvfb for a
# few seconds, saves a screenshot and says where.
exec "$(dirname "$0")/run-program.sh" Kestrel "${KESTREL_RUN_SECONDS:-12}" kestrel-run.png "" "$@"
