#!/usr/bin/env bash
# End to end in a real window: the real orvanta-server on a loopback port with a fresh database,
# and the real client in an X window of a private Xvfb, driven only through the X server the way
# a player would: a click on the login button, a click on the first lobby tile, the space key in
# the slot. Screenshots of the window tell that the reels moved and stopped. The steps wait on what
# the client reports in its transcript (the scenes it loaded, the sign-in opening, its frame
# count), never on a fixed time, so a busy machine only makes the run slower.
# Usage: window_spin.sh SERVER CLIENT ASSETS. Exit 77 (skipped) when Xvfb or the X tools are absent.
set -euo pipefail
SERVER="$1"; CLIENT="$2"; ASSETS="$3"
for tool in Xvfb xdotool import convert compare; do
  if ! command -v "$tool" >/dev/null 2>&1; then echo "SKIP: $tool is not installed"; exit 77; fi
done

WORK="$(mktemp -d)"
PIDS=()
SERVER_PID=""
cleanup() {
  [ -z "$SERVER_PID" ] || PIDS+=("$SERVER_PID")
  for pid in "${PIDS[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  echo "--- client transcript"; cat "$WORK/client.txt" 2>/dev/null || true
  echo "--- server log"; tail -n 20 "$WORK/server.log" 2>/dev/null || true
  if [ -n "${KEEP_SHOTS:-}" ]; then mkdir -p "$KEEP_SHOTS" && cp "$WORK"/*.png "$KEEP_SHOTS"/ 2>/dev/null || true; fi
  exit 1
}

# shellcheck source=xwindow.sh
. "$(dirname "${BASH_SOURCE[0]}")/xwindow.sh"
start_xvfb

# shellcheck source=server.sh
. "$(dirname "${BASH_SOURCE[0]}")/server.sh"
start_server

ORVANTA_SERVER_HOST=127.0.0.1 ORVANTA_SERVER_PORT="$PORT" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
  "$CLIENT" --data "$WORK/client" --report-frames 5 >"$WORK/client.txt" 2>&1 &
CLIENT_PID=$!
PIDS+=($CLIENT_PID)

find_window

# Waits up to $2 seconds for a transcript line containing $1.
wait_line() {
  local limit=$(( $2 * 20 ))
  for _ in $(seq 1 "$limit"); do
    grep -qF -- "$1" "$WORK/client.txt" && return 0
    kill -0 "$CLIENT_PID" 2>/dev/null || fail "the client exited"
    sleep 0.05
  done
  fail "the client did not report \"$1\" within $2 s"
}
# The client's frame count as it last reported it (every 5 frames).
frame_now() { grep -o '] frame [0-9]*$' "$WORK/client.txt" | tail -n 1 | grep -o '[0-9]*$' || echo 0; }
# Waits until the client has drawn $1 more frames (a minute at most).
wait_frames() {
  local target=$(( $(frame_now) + $1 ))
  for _ in $(seq 1 1200); do
    [ "$(frame_now)" -ge "$target" ] && return 0
    kill -0 "$CLIENT_PID" 2>/dev/null || fail "the client exited"
    sleep 0.05
  done
  fail "the client did not draw $1 frames within a minute"
}

# Positions are window pixels of the 1280 x 720 design screen.
shot() { import -window "$WINDOW" "$WORK/$1.png"; }
# "R G B" of a pixel of a screenshot.
pixel() { convert "$WORK/$1.png" -format '%[fx:int(255*p{'"$2,$3"'}.r)] %[fx:int(255*p{'"$2,$3"'}.g)] %[fx:int(255*p{'"$2,$3"'}.b)]' info:; }
# Whether a pixel is within 40 of a colour on every channel.
near() {
  local r g b
  read -r r g b <<<"$(pixel "$1" "$2" "$3")"
  [ $((r > $4 ? r - $4 : $4 - r)) -le 40 ] && [ $((g > $5 ? g - $5 : $5 - g)) -le 40 ] &&
    [ $((b > $6 ? b - $6 : $6 - b)) -le 40 ]
}
# Waits up to $1 seconds until the pixel ($3,$4) of a fresh screenshot $2 has the colour ($5 $6 $7).
wait_for() {
  local limit=$(( $1 * 10 )) name=$2
  shift 2
  for _ in $(seq 1 "$limit"); do
    kill -0 "$CLIENT_PID" 2>/dev/null || fail "the client exited"
    shot "$name"
    if near "$name" "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}
# Differing pixels inside the reel window (the 3 x 5 reels of the first slot) of two screenshots.
reel_difference() { compare -metric AE -crop 800x440+240+140 "$WORK/$1.png" "$WORK/$2.png" null: 2>&1 | cut -d' ' -f1; }

GOLD="240 176 40"   # the login button and the idle spin button (low on its face)
RED="190 55 52"     # the spin button while the reels turn (its stop picture, low on its face)

# The splash takes its 3 s, then the login screen with "PLAY AS GUEST" in the middle.
wait_for 20 login 460 340 $GOLD || fail "the login screen did not appear"
wait_line "login: sign-in open" 20  # the server's settings open the login controls
wait_frames 2
xdotool mousemove --window "$WINDOW" 640 340 click 1

# The lobby: the first tile (a fresh account is level 1; the first game is open from level 1)
# shows its picture, whose gold frame runs through (155, 320); the lock overlay would darken it.
wait_for 20 lobby 155 320 250 205 60 || fail "the lobby did not show the first game's tile"
wait_line "scene loaded: CasinoLobby" 20
wait_frames 20  # the slot list settles on its first page
xdotool mousemove --window "$WINDOW" 250 370 click 1

# The slot screen is up when the spin button shows its idle picture.
wait_for 20 slot 1185 680 $GOLD || fail "the slot screen did not open (no idle spin button)"
wait_line "scene loaded: SlotUI" 20
wait_line "scene loaded: CasinoLobbyLevel" 20
wait_frames 60  # the slot screen's opening animations are over
shot before
xdotool key --window "$WINDOW" space

moved=0; spinning=0
for i in $(seq 1 12); do
  wait_frames 15
  shot "during-$i"
  if near "during-$i" 1185 680 $RED; then spinning=1; fi
  if [ "$(reel_difference before "during-$i")" -gt 20000 ]; then moved=1; fi
done
[ "$spinning" = 1 ] || fail "the space key did not start a spin (the spin button never showed its stop picture)"
[ "$moved" = 1 ] || fail "the reels did not move"
wait_for 15 after 1185 680 $GOLD || fail "the reels did not stop (the spin button stayed on stop)"
[ "$(reel_difference before after)" -gt 20000 ] || fail "the reels stopped on the screen they started from"
grep -q "error:" "$WORK/client.txt" && fail "the client logged errors"
echo "PASS: login, lobby tile, space key: the reels moved and stopped (display $DISPLAY, port $PORT)"
