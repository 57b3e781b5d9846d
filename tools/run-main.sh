#!/usr/bin/env bash
# The main job behind `./dev run`, called with the build folder first, then the client's own
# arguments. Starts the reference server on a local database under data/ when nothing answers on
# the configured port, then the client: in a window when a display is reachable, otherwise the
# scripted tour offscreen with its screenshots in out/ (a slot, then a round at the roulette
# table). What happens is written to standard output; the exit code is the client's. A server started here is stopped when the client ends.
set -euo pipefail
BUILD="$1"; shift
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SERVER="$BUILD/apps/orvanta-server/orvanta-server"
CLIENT="$BUILD/apps/orvanta-client/orvanta-client"
HOST="${ORVANTA_SERVER_HOST:-127.0.0.1}"
PORT="${ORVANTA_SERVER_PORT:-8084}"
say() { printf 'run: %s\n' "$*"; }

for program in "$SERVER" "$CLIENT"; do
  if [ ! -x "$program" ]; then
    say "missing $program (build it first: ./dev build)"
    exit 1
  fi
done
mkdir -p "$ROOT/data" "$ROOT/out"

# Something accepts connections on the port (any server will do: the client finds out the rest).
answers() { timeout 2 bash -c "exec 3<>/dev/tcp/$HOST/$PORT" 2>/dev/null; }

SERVER_PID=""
stop_server() {
  if [ -n "$SERVER_PID" ] && kill -0 "$SERVER_PID" 2>/dev/null; then
    kill -TERM "$SERVER_PID" 2>/dev/null || true
    wait "$SERVER_PID" 2>/dev/null || true
    say "server stopped"
  fi
}
trap stop_server EXIT
trap 'exit 130' INT TERM

if answers; then
  say "a server already answers on $HOST:$PORT; using it"
else
  case "$HOST" in
    127.0.0.1|localhost) ;;
    *) say "nothing answers on $HOST:$PORT and it is not this machine"; exit 1 ;;
  esac
  LOG="$ROOT/data/server.log"
  "$SERVER" --bind 127.0.0.1 --port "$PORT" --db "$ROOT/data/orvanta.db" --assets "$ROOT/assets" --welcome-gift 5000 >"$LOG" 2>&1 &
  SERVER_PID=$!
  for _ in $(seq 1 200); do
    if grep -q "listening on" "$LOG" 2>/dev/null; then break; fi
    if ! kill -0 "$SERVER_PID" 2>/dev/null; then
      say "the server did not start:"
      tail -n 20 "$LOG"
      SERVER_PID=""
      exit 1
    fi
    sleep 0.1
  done
  if ! grep -q "listening on" "$LOG"; then
    say "the server did not start listening within 20 s (log: $LOG)"
    exit 1
  fi
  say "server started on $HOST:$PORT with database data/orvanta.db (log: data/server.log)"
fi

display_reachable() {
  [ -n "${DISPLAY:-}" ] || return 1
  if command -v xdpyinfo >/dev/null 2>&1; then
    timeout 3 xdpyinfo >/dev/null 2>&1
  else
    timeout 3 xwininfo -root >/dev/null 2>&1
  fi
}

export ORVANTA_SERVER_HOST="$HOST" ORVANTA_SERVER_PORT="$PORT"
status=0
if display_reachable; then
  say "display $DISPLAY reachable: starting the client in a window (close it to stop)"
  "$CLIENT" --data "$ROOT/data/client" "$@" || status=$?
else
  say "no display: running the scripted tour offscreen, screenshots in out/"
  # Without arguments the tour takes the daily bonus, collects the welcome gift of the inbox,
  # watches a shop video and plays the ticket it grants, buys a free-spin series with the buy control,
  # plays it out, spins on until a level buff is caught, then plays a round at the roulette table
  # (a round takes the server's time: up to a minute).
  TOUR=("$@")
  [ "${#TOUR[@]}" -gt 0 ] || TOUR=(--rewards --buy-free-spins --finish-series --catch-buff --roulette)
  SDL_AUDIODRIVER=dummy "$CLIENT" --data "$ROOT/data/client" --headless --tour --shots "$ROOT/out" "${TOUR[@]}" || status=$?
fi
say "client ended with exit code $status"
exit "$status"
