#!/usr/bin/env bash
# End to end: an interrupted free-spin series survives a restart of the client. The real server
# on a loopback port with a fresh database; the real client headless on the first game (Jade
# Codex, ten free spins with an expanding symbol):
#   run 1  raises the bet one step, buys a series, plays three spins and ends in the slot screen
#          (the player closes the app mid-series);
#   run 2  same device, same data: entering the slot restores the bet, the free spins left, the
#          series total and the special data (the expanding symbol), shows the continuation pop-up
#          and the last screen, then plays the series to its end.
# The client's figures are compared with the server's booking (slot_states and spins).
# Usage: free_spins_restart.sh SERVER CLIENT ASSETS [--last-screen]
# --last-screen also compares the restored reels with the screen run 1 left (see tests/e2e/CMakeLists.txt).
set -euo pipefail
SERVER="$1"; CLIENT="$2"; ASSETS="$3"; LAST_SCREEN="${4:-}"
command -v sqlite3 >/dev/null 2>&1 || { echo "SKIP: sqlite3 is not installed"; exit 77; }
WORK="$(mktemp -d)"
SERVER_PID=""
cleanup() {
  if [ -n "$SERVER_PID" ]; then kill -TERM "$SERVER_PID" 2>/dev/null || true; wait "$SERVER_PID" 2>/dev/null || true; fi
  if [ -n "${KEEP_WORK:-}" ]; then rm -rf "$KEEP_WORK"; cp -r "$WORK" "$KEEP_WORK"; fi
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for run in run1 run2; do
    if [ -f "$WORK/$run.txt" ]; then echo "--- $run"; grep -v 'splash:' "$WORK/$run.txt" || true; fi
  done
  echo "--- server log"; tail -n 20 "$WORK/server.log" || true
  exit 1
}

"$SERVER" --bind 127.0.0.1 --port 0 --db "$WORK/orvanta.db" --assets "$ASSETS" >"$WORK/server.log" 2>&1 &
SERVER_PID=$!
PORT=""
for _ in $(seq 1 200); do
  PORT="$(grep -o 'listening on http://127.0.0.1:[0-9]*' "$WORK/server.log" | grep -o '[0-9]*$' || true)"
  [ -n "$PORT" ] && break
  kill -0 "$SERVER_PID" 2>/dev/null || fail "the server exited"
  sleep 0.05
done
[ -n "$PORT" ] || fail "the server did not start listening"

client() {
  local run="$1"; shift
  ORVANTA_SERVER_HOST=127.0.0.1 ORVANTA_SERVER_PORT="$PORT" SDL_AUDIODRIVER=dummy \
    "$CLIENT" --headless --data "$WORK/client" --shots "$WORK/$run" --slot 1 "$@" >"$WORK/$run.txt" 2>&1 ||
    fail "$run exited with code $?"
  if grep -q "error:" "$WORK/$run.txt"; then fail "$run logged errors"; fi
}
sql() { sqlite3 "$WORK/orvanta.db" "$1"; }
# The value after "<name> " in a transcript line.
field() { grep -o "$1 [^,)]*" <<<"$2" | head -n 1 | cut -d' ' -f"$(( $(wc -w <<<"$1") + 1 ))-"; }

# ---- run 1: buy a series, three spins, close the app in the slot ----
client run1 --bet-steps 1 --buy-free-spins --spins 3 --stay-in-slot
grep -q "tour: spin 1: buying free spins" "$WORK/run1.txt" || fail "run 1 did not buy free spins"
LAST="$(grep "tour: spin 3:" "$WORK/run1.txt" || true)"
[ -n "$LAST" ] || fail "run 1 did not play three spins"
BET="$(field "bet" "$LAST")"
LEFT="$(field "free spins left" "$LAST")"
TOTAL="$(field "series total" "$LAST")"
SPECIAL="$(field "special data" "$LAST" | tr -d '"')"
[ -n "$LEFT" ] && [ "$LEFT" -gt 0 ] || fail "no free-spin series was running after run 1: $LAST"
[ "$BET" = 20 ] || fail "run 1 played at bet $BET, not the raised 20"

USER="$(sql "SELECT user_id FROM slot_states WHERE slot_id = 1")"
STATE="$(sql "SELECT number_of_free_spins_left, total_free_spins_money_won, bet, is_free_spin, free_spins_data FROM slot_states WHERE user_id = $USER AND slot_id = 1")"
[ "$STATE" = "$LEFT|$TOTAL|$BET|1|$SPECIAL" ] ||
  fail "the server saved $STATE (left|total|bet|free|special); the client showed $LEFT|$TOTAL|$BET|1|$SPECIAL"
EXTRAS="$(sql "SELECT extras_data FROM slot_states WHERE user_id = $USER AND slot_id = 1")"

# ---- run 2: the same device enters the slot again ----
client run2 --spins 1 --finish-series
ENTRY="$(grep "tour: slot screen shown" "$WORK/run2.txt" || true)"
[ "$(field "bet" "$ENTRY")" = "$BET" ] || fail "the restored bet is not $BET: $ENTRY"
[ "$(field "free spins shown" "$ENTRY")" = "$LEFT" ] || fail "the screen does not show $LEFT free spins: $ENTRY"
[ "$(field "free games left" "$ENTRY")" = "$LEFT" ] || fail "the engine does not hold $LEFT free games: $ENTRY"
[ "$(field "special data" "$ENTRY" | tr -d '"')" = "$SPECIAL" ] || fail "the special data is not \"$SPECIAL\": $ENTRY"
grep -q "tour: free-spin pop-up: \"You have ($LEFT ) free spins left. \"" "$WORK/run2.txt" ||
  fail "no continuation pop-up for $LEFT free spins"

# The last screen: the reels as run 1 left them (lines or win effects of run 1's last spin aside).
FINAL1="$(ls "$WORK"/run1/*-spin.png | tail -n 1)"
CONTINUED="$(ls "$WORK"/run2/*-continued.png 2>/dev/null | tail -n 1 || true)"
[ -n "$CONTINUED" ] || fail "run 2 took no screenshot after the continuation pop-up"
if [ "$LAST_SCREEN" = "--last-screen" ] && command -v compare >/dev/null 2>&1; then
  DIFF="$(compare -metric AE -fuzz 10% -crop 800x440+240+140 "$FINAL1" "$CONTINUED" null: 2>&1 | cut -d' ' -f1 || true)"
  [ "${DIFF%.*}" -lt 35000 ] || fail "the restored reels differ from the last screen of run 1 ($DIFF pixels)"
fi

# The series goes on from where it was and ends with the total the server booked.
END="$(grep "last free spin, series total" "$WORK/run2.txt" || true)"
[ -n "$END" ] || fail "the series did not reach its end in run 2"
SERIES="$(field "series total" "$END")"
FIRST2="$(grep "tour: spin 1:" "$WORK/run2.txt")"
LEFT2="$(field "free spins left" "$FIRST2")"
[ -z "$LEFT2" ] || [ "$LEFT2" -lt "$LEFT" ] || fail "the first spin of run 2 did not count down from $LEFT: $FIRST2"
BOOKED="$(sql "SELECT total_free_spins_money_won FROM slot_states WHERE user_id = $USER AND slot_id = 1")"
SUM="$(sql "SELECT COALESCE(SUM(win), 0) FROM spins WHERE user_id = $USER AND slot_id = 1 AND free_game = 1")"
[ "$SERIES" = "$BOOKED" ] || fail "the client ended the series with $SERIES, the server booked $BOOKED"
[ "$SERIES" = "$SUM" ] || fail "the client ended the series with $SERIES, the free games' wins add up to $SUM"
WON="$(sed ':a;s/\B[0-9]\{3\}\>/,&/;ta' <<<"$SERIES")"  # thousands separators, as "{0:n0}" shows it
grep -q "tour: free-spin pop-up: \"You have won : $WON\"" "$WORK/run2.txt" || fail "no \"You have won : $WON\" pop-up"
BALANCE="$(sql "SELECT balance FROM accounts WHERE id = $USER")"
grep -q "back in the lobby: balance $BALANCE coins" "$WORK/run2.txt" || fail "the lobby does not show the booked balance $BALANCE"
[ "$(sql "SELECT number_of_free_spins_left FROM slot_states WHERE user_id = $USER AND slot_id = 1")" = 0 ] ||
  fail "the server still has free spins left after the series"
echo "PASS: series restored at $LEFT left (bet $BET, total $TOTAL, special $SPECIAL, window $EXTRAS) and ended at $SERIES"
