# Sourced by the real-window scripts: a private X display and the client's window on it.
# Both use the caller's WORK folder and PIDS array; find_window also its CLIENT_PID and fail().

# A display of our own: Xvfb picks a free number and writes it to the descriptor. Exits 77
# (skipped) when it does not start within 10 s.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  PIDS+=($!)
  for _ in $(seq 1 200); do [ -s "$WORK/display" ] && break; sleep 0.05; done
  [ -s "$WORK/display" ] || { echo "SKIP: Xvfb did not start"; cat "$WORK/xvfb.log"; exit 77; }
  export DISPLAY=":$(head -n 1 "$WORK/display")"
}

# WINDOW becomes the client's window, waited for up to 10 s while the client runs.
find_window() {
  WINDOW=""
  for _ in $(seq 1 200); do
    WINDOW="$(xdotool search --onlyvisible --name 'Orvanta Casino Slots' 2>/dev/null | head -n 1 || true)"
    [ -n "$WINDOW" ] && return 0
    kill -0 "$CLIENT_PID" 2>/dev/null || fail "the client exited"
    sleep 0.05
  done
  fail "no client window appeared"
}
