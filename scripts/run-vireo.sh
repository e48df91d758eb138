#!/bin/sh
# Builds vireo and runs it under Wine on the simulated card, which runs the
# driver's scan in a few seconds and shows the result window. With a DISPLAY
# it runs there until you close it; without one it runs on Xvfb until the
# result window shows its result line (at most VIREO_RUN_SECONDS, 90 s) and
# saves a screenshot of the result window.
exec "$(dirname "$0")/run-program.sh" vireo "${VIREO_RUN_SECONDS:-90}" vireo-run.png vireo Vireo "$@"
