#!/usr/bin/env bash
# Plays the desktop game in a window on the X display it is given (under
# xvfb-run) with real X input, recording the run, and ends it with SIGTERM.
#   drive-desktop-run.sh LONGBAR OUT_DIR
# Writes OUT_DIR/run.json (the recording), OUT_DIR/desktop.jsonl (the trace)
# and OUT_DIR/desktop.log; exits with the game's status.
set -uo pipefail
game=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
"$here/run-desktop.sh" "$game" --no-vsync --size 270x480 --data-dir "$out/desktop-data" --record "$out/run.json" \
    --trace "$out/desktop.jsonl" >"$out/desktop.log" 2>&1 &
pid=$!
window=""
for _ in $(seq 1 100); do
    window=$(xdotool search --name '^Longbar$' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
done
if [ -z "$window" ]; then
    echo "drive-desktop-run: the game's window never appeared" >&2
    kill -TERM $pid 2>/dev/null
    wait $pid
    exit 1
fi
move() { xdotool mousemove --window "$window" "$1" "$2"; }
# Past the boot scene's two seconds: the start screen of level 1, which the
# game's log says (stderr is not buffered; a slow sanitizer build takes longer).
for _ in $(seq 1 300); do
    grep -q 'Lvl_1 : Start' "$out/desktop.log" && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
done
sleep 0.4
# The start tap, then a held drag left and right at uneven pauses.
move 135 300
xdotool mousedown 1
sleep 0.13
move 90 300
sleep 0.37
move 190 305
sleep 0.21
move 150 300
sleep 0.05
xdotool mouseup 1
sleep 0.6
# Paused by Esc, the pointer moves while paused, then Esc again.
xdotool key --window "$window" Escape
sleep 0.45
move 100 320
sleep 0.3
xdotool key --window "$window" Escape
sleep 0.35
# Space (rainbow mode), the cursor leaves the window and comes back.
xdotool key --window "$window" space
sleep 0.25
xdotool mousemove 600 700
sleep 0.3
# A late drag.
move 120 310
xdotool mousedown 1
sleep 0.17
move 200 310
sleep 0.29
move 60 315
sleep 0.11
xdotool mouseup 1
sleep 0.4
kill -TERM $pid
wait $pid
