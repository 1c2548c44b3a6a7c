#!/usr/bin/env bash
# The real program under Xvfb, driven as a user drives it: the window appears with its client
# size, bad input brings up the error box, Return dismisses it, the window survives, and closing
# it the way a window manager does ends the program with status 0.
# Usage: window_e2e.sh QUORVANE XTOOL
set -euo pipefail
app=$1 xtool=$2
. "$(dirname "$0")/xvfb_session.sh"
app_pid=""
trap '[ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null; stop_xvfb' EXIT
start_xvfb
export XDG_RUNTIME_DIR=$(mktemp -d)

fail() { echo "FAIL: $*" >&2; exit 1; }
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true; }

"$app" & app_pid=$!
win=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quorvane $' | head -n 1) ||
  fail "no window titled 'Quorvane ' appeared"
geometry=$(xdotool getwindowgeometry "$win" | sed -n 's/ *Geometry: //p')
[ "$geometry" = "768x391" ] || fail "client area is $geometry, not 768x391"
echo "window $win, client area $geometry"

# Text1 has the focus; a letter there is not a number, so Command1 (three Tabs on) fails.
xdotool windowfocus --sync "$win"
xdotool type --delay 20 "abc"
xdotool key --delay 50 Tab Tab Tab space
box=""
for _ in $(seq 100); do box=$(visible '^Quorvane$'); [ -n "$box" ] && break; sleep 0.1; done
[ -n "$box" ] || fail "no error box appeared"
echo "error box $box"

xdotool windowfocus --sync "$box"
xdotool key Return
for _ in $(seq 100); do [ -z "$(visible '^Quorvane$')" ] && break; sleep 0.1; done
[ -z "$(visible '^Quorvane$')" ] || fail "Return did not dismiss the error box"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended after the error"
[ -n "$(visible '^Quorvane $')" ] || fail "the window is gone after the error"
echo "error box dismissed; window still open"

"$xtool" close "$win"
status=0
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "closing the window did not end the program"
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "closed; exit status 0"
