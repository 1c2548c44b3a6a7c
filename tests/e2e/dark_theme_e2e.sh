#!/usr/bin/env bash
# The real program under Xvfb with a dark desktop theme (qt6ct's "darker" palette, Fusion): every
# panel of the window is filled in from the keyboard alone, Tab by Tab in reading order, and the
# contrast of every text is measured on a screenshot. The buttons must show the dark theme (so
# that it is really in force) and every label and box must read at 4.5:1 or better.
# Usage: dark_theme_e2e.sh QUORVANE XTOOL [SCREENSHOT.png]
set -euo pipefail
app=$1 xtool=$2 shot=${3:-}
. "$(dirname "$0")/xvfb_session.sh"
app_pid=""
tmp=$(mktemp -d)
trap '[ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null; stop_xvfb; rm -rf "$tmp"' EXIT
start_xvfb
export XDG_RUNTIME_DIR=$tmp/runtime XDG_CONFIG_HOME=$tmp/config QT_QPA_PLATFORMTHEME=qt6ct
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_CONFIG_HOME/qt6ct"
cat >"$XDG_CONFIG_HOME/qt6ct/qt6ct.conf" <<CONF
[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/darker.conf
custom_palette=true
style=Fusion
CONF

fail() { echo "FAIL: $*" >&2; exit 1; }

"$app" & app_pid=$!
win=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quorvane $' | head -n 1) ||
  fail "no window titled 'Quorvane ' appeared"
xdotool windowfocus --sync "$win"
type() { xdotool key ctrl+a; xdotool type --delay 20 "$1"; }
# Focus starts in mean1: mean1, mean2, MSerror, BG.
type 10; xdotool key Tab; type 8; xdotool key Tab; type 4; xdotool key Tab space
# WG, then F, df - effect, df - error (their blanks replaced), BG.
xdotool key Tab Tab; type 9; xdotool key Tab; type 1; xdotool key Tab; type 28; xdotool key Tab space
# WG, then X², N, df = 1.
xdotool key Tab Tab; type 3.84; xdotool key Tab; type 100; xdotool key Tab space
# df > 1, then the table row by row, and its button.
xdotool key Tab Tab; type 20; xdotool key Tab; type 10; xdotool key Tab; type 10; xdotool key Tab
type 20; xdotool key Tab space
sleep 0.5
[ -z "$(xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null || true)" ] ||
  fail "an error box appeared: a value went into the wrong box"

"$xtool" grab "$tmp/window.png" "$win"
[ -n "$shot" ] && cp "$tmp/window.png" "$shot"
"$xtool" contrast "$tmp/window.png" | tee "$tmp/contrast.txt" || fail "a text is too faint or missing"
# The desktop's dark theme is in force: its buttons are dark.
awk '/ face / { if ($NF + 0 > 0.2) bright++ } END { exit bright > 0 }' "$tmp/contrast.txt" ||
  fail "the buttons are not dark: the dark theme did not take effect"
echo "dark theme: every text readable"
