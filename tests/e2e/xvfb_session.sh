# Sourced: starts a private Xvfb (XVFB_SCREEN, 1280x1024x24 unless set) on a display of its own
# and exports DISPLAY; stops it on exit.
start_xvfb() {
  # Xvfb chooses a free display itself and writes its number once it accepts connections: two
  # tests started at once never pick the same one (looking for a free lock file first raced).
  local said n=""
  said=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1280x1024x24}" -nolisten tcp -noreset \
    3>"$said" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 200); do
    n=$(tr -dc 0-9 <"$said")
    [ -n "$n" ] && break
    sleep 0.05
  done
  rm -f "$said"
  if [ -z "$n" ]; then
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$n"
  for _ in $(seq 100); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  echo "Xvfb did not start on $DISPLAY" >&2
  return 1
}
stop_xvfb() { [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null; wait "$XVFB_PID" 2>/dev/null || true; }
