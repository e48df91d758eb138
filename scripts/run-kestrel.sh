#!/bin/sh
# Builds Kestrel and starts it under Wine on the simulated card. With a
# DISPLAY it runs there until you quit it; without one it runs on Xvfb until
# the tiles show the first poll's readings (at most KESTREL_RUN_SECONDS,
# 90 s), saves a screenshot and says where. With /A (as the logon task starts
# it) the window stays in the notification area, and the run waits for its
# tiles there.
exec "$(dirname "$0")/run-program.sh" Kestrel "${KESTREL_RUN_SECONDS:-90}" kestrel-run.png kestrel "" "$@"
