#!/usr/bin/env bash
# End to end: one round at the roulette table of the real server, with short phases, played by
# the real client's scripted run headless: a straight bet on 17 and a bet on red, the wheel to the
# server's number, the win booked, and the balance the level screen shows equal to the server's
# afterwards. Skipped (77) when the server has no roulette table.
# Usage: roulette_round.sh SERVER CLIENT ASSETS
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

if ! "$SERVER" --help 2>/dev/null | grep -q -- "--roulette-place-bets-ms"; then
  echo "SKIP: this server has no roulette table"
  exit 77
fi

# The same start as server.sh, with phases of 6 / 10 / 3 seconds.
"$SERVER" --bind 127.0.0.1 --port 0 --db "$WORK/orvanta.db" --assets "$ASSETS" \
  --roulette-place-bets-ms 6000 --roulette-no-more-bets-ms 10000 --roulette-winners-ms 3000 >"$WORK/server.log" 2>&1 &
SERVER_PID=$!
PORT=""
for _ in $(seq 1 400); do
  PORT="$(grep -o 'listening on http://127.0.0.1:[0-9]*' "$WORK/server.log" | grep -o '[0-9]*$' || true)"
  [ -n "$PORT" ] && break
  kill -0 "$SERVER_PID" 2>/dev/null || fail "the server exited"
  sleep 0.05
done
[ -n "$PORT" ] || fail "the server did not start listening"

ORVANTA_SERVER_HOST=127.0.0.1 ORVANTA_SERVER_PORT="$PORT" SDL_AUDIODRIVER=dummy \
  "$CLIENT" --headless --tour --spins 0 --roulette --data "$WORK/client" >"$WORK/tour.txt" 2>&1 \
  || fail "the tour exited with code $?"
expect() { grep -q -- "$1" "$WORK/tour.txt" || fail "the transcript lacks: $1"; }
CHIP="$(grep -o 'chips placed: Red_-1 [0-9]*, SingleNumber_17 [0-9]*' "$WORK/tour.txt" | grep -o '[0-9]*$' || true)"
[ -n "$CHIP" ] || fail "the transcript lacks the two chips"
grep -q "chips placed: Red_-1 $CHIP, SingleNumber_17 $CHIP" "$WORK/tour.txt" || fail "the two chips differ"
expect "tour: bets sent"
expect "tour: the ball landed on"
expect "tour: roulette round: number"
expect "tour: back in the lobby from the roulette table"
expect "tour finished"
LINE="$(grep -o 'roulette round: .*' "$WORK/tour.txt")"
NUMBER="$(echo "$LINE" | sed -E 's/.*number ([0-9]+),.*/\1/')"
STAKE="$(echo "$LINE" | sed -E 's/.*stake ([0-9]+),.*/\1/')"
WIN="$(echo "$LINE" | sed -E 's/.*win ([0-9]+),.*/\1/')"
BEFORE="$(echo "$LINE" | sed -E 's/.*balance before ([0-9]+),.*/\1/')"
SHOWN="$(echo "$LINE" | sed -E 's/.*shown after ([0-9]+),.*/\1/')"
SERVER_BALANCE="$(echo "$LINE" | sed -E 's/.*server ([0-9]+).*/\1/')"
expect "the ball landed on $NUMBER"
[ "$STAKE" = $((2 * CHIP)) ] || fail "the server booked a stake of $STAKE, not $((2 * CHIP))"
# What the two bets pay on the number drawn: 36 times a straight bet that won (stake returned
# included), twice a red bet that won.
RED=" 1 3 5 7 9 12 14 16 18 19 21 23 25 27 30 32 34 36 "
EXPECTED=0
[ "$NUMBER" = 17 ] && EXPECTED=$((EXPECTED + 36 * CHIP))
case "$RED" in *" $NUMBER "*) EXPECTED=$((EXPECTED + 2 * CHIP)) ;; esac
[ "$WIN" = "$EXPECTED" ] || fail "number $NUMBER paid $WIN, not $EXPECTED"
[ "$SHOWN" = "$SERVER_BALANCE" ] || fail "the client shows $SHOWN, the server has $SERVER_BALANCE"
[ "$SHOWN" = $((BEFORE - STAKE + WIN)) ] || fail "balance $BEFORE - $STAKE + $WIN is not $SHOWN"
if grep -q "error:" "$WORK/tour.txt"; then fail "the transcript has errors"; fi
echo "PASS: roulette round on port $PORT: number $NUMBER, win $WIN, balance $BEFORE -> $SHOWN"
