#!/usr/bin/env bash
# Measures the client in a real window under a private Xvfb: the CPU it uses while the lobby sits
# still (percent of one core over SECONDS) and its resident memory there and after a few spins in
# the first game. The reference server runs on a free loopback port with a fresh database.
# Usage: tools/idle_usage.sh [BUILD] [SECONDS]     (needs Xvfb and xdotool)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build}"; SECONDS_IDLE="${2:-10}"
SERVER="$BUILD/apps/orvanta-server/orvanta-server"; CLIENT="$BUILD/apps/orvanta-client/orvanta-client"
ASSETS="$ROOT/assets"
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
fail() { echo "FAIL: $*"; tail -n 20 "$WORK/client.txt" 2>/dev/null || true; exit 1; }

# shellcheck source=../tests/e2e/xwindow.sh
. "$ROOT/tests/e2e/xwindow.sh"
start_xvfb
# shellcheck source=../tests/e2e/server.sh
. "$ROOT/tests/e2e/server.sh"
start_server

ORVANTA_SERVER_HOST=127.0.0.1 ORVANTA_SERVER_PORT="$PORT" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
  "$CLIENT" --data "$WORK/client" >"$WORK/client.txt" 2>&1 &
CLIENT_PID=$!
PIDS+=($CLIENT_PID)
wait_line() {
  for _ in $(seq 1 $(( $2 * 20 ))); do
    grep -qF -- "$1" "$WORK/client.txt" && return 0
    kill -0 "$CLIENT_PID" 2>/dev/null || fail "the client exited"
    sleep 0.05
  done
  fail "no \"$1\" within $2 s"
}
wait_line "login: sign-in open" 30
sleep 1
find_window
xdotool mousemove --window "$WINDOW" 640 340 click 1
wait_line "scene loaded: CasinoLobby" 30
sleep 3  # the slot list settles

ticks() { awk '{print $14 + $15}' "/proc/$CLIENT_PID/stat"; }
rss() { awk '/VmRSS/ {print int($2 / 1024)}' "/proc/$CLIENT_PID/status"; }
hz="$(getconf CLK_TCK)"
t0="$(ticks)"; s0="$(date +%s.%N)"
sleep "$SECONDS_IDLE"
t1="$(ticks)"; s1="$(date +%s.%N)"
awk -v t="$((t1 - t0))" -v hz="$hz" -v a="$s0" -v b="$s1" \
  'BEGIN { printf "lobby idle CPU: %.1f %% of one core over %.0f s\n", 100 * t / hz / (b - a), b - a }'
echo "lobby resident memory: $(rss) MB"

xdotool mousemove --window "$WINDOW" 250 320 click 1
wait_line "scene loaded: JadeCodex" 30
sleep 3
for _ in 1 2 3; do xdotool key --window "$WINDOW" space; sleep 4; done
echo "slot resident memory after 3 spins: $(rss) MB"
