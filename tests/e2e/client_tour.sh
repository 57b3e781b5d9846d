#!/usr/bin/env bash
# End to end: the real orvanta-server on a loopback port with a fresh database, and the real
# client running its scripted tour headless against it. Usage: client_tour.sh SERVER CLIENT ASSETS
set -euo pipefail
SERVER="$1"; CLIENT="$2"; ASSETS="$3"
WORK="$(mktemp -d)"
SERVER_PID=""
cleanup() {
  if [ -n "$SERVER_PID" ]; then kill -TERM "$SERVER_PID" 2>/dev/null || true; wait "$SERVER_PID" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; echo "--- client transcript"; cat "$WORK/tour.txt" 2>/dev/null || true; echo "--- server log"; tail -n 30 "$WORK/server.log" || true; exit 1; }

# shellcheck source=server.sh
. "$(dirname "${BASH_SOURCE[0]}")/server.sh"
start_server --welcome-gift 5000

run_tour() {
  ORVANTA_SERVER_HOST=127.0.0.1 ORVANTA_SERVER_PORT="$PORT" SDL_AUDIODRIVER=dummy \
    "$CLIENT" --headless --tour --data "$WORK/client" --shots "$WORK/shots" "$@" >"$WORK/tour.txt" 2>&1
}
run_tour --rewards || fail "the tour exited with code $?"
expect() { grep -q -- "$1" "$WORK/tour.txt" || fail "the transcript lacks: $1"; }
expect "tour: signing in as a guest"
expect "tour: in the lobby: 19 tiles, balance 100000 coins, level 1"
expect "tour finished"
# In the slot: the settings dialog and the paytable open and close, one picture each.
expect "tour: settings dialog opened"
expect "tour: settings dialog closed"
expect "tour: paytable opened"
expect "tour: paytable closed"
# Before the slot the welcome gift is collected and a shop video watched; in the slot the ticket
# it granted pays a spin.
expect 'tour: inbox gift collected: "Welcome to Orvanta Casino Slots! A gift to start you off." of 5,000'
expect "tour: video watched to the end: the shop granted a 100 ticket"
expect "tour: ticket spin: bet 100"
for moment in settings paytable inbox shop video tickets; do
  ls "$WORK/shots/"*"-$moment.png" >/dev/null 2>&1 || fail "no $moment screenshot"
done
if grep -q "error:" "$WORK/tour.txt"; then fail "the transcript has errors"; fi

# A second run on the same device signs in to the same account: its balance is the one the
# first run left (spins included), not a new starting balance.
LEFT="$(grep -o 'back in the lobby: balance [0-9]*' "$WORK/tour.txt" | grep -o '[0-9]*$' || true)"
run_tour || fail "the second tour exited with code $?"
if [ -n "$LEFT" ]; then expect "tour: in the lobby: 19 tiles, balance $LEFT coins"; fi
echo "PASS: tour on port $PORT"
