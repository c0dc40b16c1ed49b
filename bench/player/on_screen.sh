#!/bin/sh
# Runs a program (a show benchmark) on a 1920x1080 Xvfb screen with a window
# manager, which gives the player's window the whole screen as on a desktop
# (without one the window keeps its banner size). Needs xvfb and openbox.
#   bench/player/on_screen.sh build/bin/bench_player_show
exec xvfb-run -a -s "-screen 0 1920x1080x24" sh -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  "$@"
  status=$?
  kill $wm
  exit $status' sh "$@"
