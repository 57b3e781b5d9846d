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
# --last-screen also compares the restored reels with the screen run 1 left, through the pictures
# each run reports for its reels.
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

# shellcheck source=server.sh
. "$(dirname "${BASH_SOURCE[0]}")/server.sh"
start_server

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

CONTINUED="$(ls "$WORK"/run2/*-continued.png 2>/dev/null | tail -n 1 || true)"
[ -n "$CONTINUED" ] || fail "run 2 took no screenshot after the continuation pop-up"

# The last screen: run 2 enters with the reels run 1 left, picture for picture (the chosen symbol
# with its free-spin picture), as each run's transcript reads the pictures of its reels' symbols.
# What run 1's last spin laid over its reels (the expanded symbol) is an effect of that spin, not
# part of the reels, so it is not compared. A saved column with a cell off the strip (-1) comes
# back as a strip run and is skipped.
if [ "$LAST_SCREEN" = "--last-screen" ]; then
  shown() { grep "tour: reels shown: " "$1" | sed 's/.*tour: reels shown: //'; }
  LEFT1="$(shown "$WORK/run1.txt" | tail -n 1)"
  ENTERED2="$(shown "$WORK/run2.txt" | head -n 1)"
  [ -n "$LEFT1" ] && [ -n "$ENTERED2" ] || fail "a run did not report the pictures of its reels"
  COLUMNS="${EXTRAS#[[}"; COLUMNS="${COLUMNS%]]}"
  IFS='|' read -r -a SAVED <<<"${COLUMNS//],[/|}"
  IFS='|' read -r -a REELS1 <<<"${LEFT1// | /|}"
  IFS='|' read -r -a REELS2 <<<"${ENTERED2// | /|}"
  [ "${#REELS1[@]}" = "${#SAVED[@]}" ] && [ "${#REELS2[@]}" = "${#SAVED[@]}" ] ||
    fail "run 1 left ${#REELS1[@]} reels, run 2 shows ${#REELS2[@]}, the server saved ${#SAVED[@]}"
  COMPARED=0
  for i in "${!SAVED[@]}"; do
    case ",${SAVED[$i]}," in *,-1,*) continue ;; esac
    [ "${REELS1[$i]}" = "${REELS2[$i]}" ] ||
      fail "reel $i: run 1 left \"${REELS1[$i]}\", run 2 shows \"${REELS2[$i]}\" (saved positions ${SAVED[$i]})"
    COMPARED=$((COMPARED + 1))
  done
  [ "$COMPARED" -gt 0 ] || fail "no reel of the saved window $EXTRAS could be compared"
  EXPANDED="$(grep "tour: reels under an end-of-spin animation: " "$WORK/run1.txt" | tail -n 1 | sed 's/.*animation: //')"
  echo "last screen: $COMPARED reels alike (run 1 ended with animations over reels: $EXPANDED)"
fi

# The series goes on from where it was and ends with the total the server booked.
END="$(grep "last free spin, series total" "$WORK/run2.txt" || true)"
[ -n "$END" ] || fail "the series did not reach its end in run 2"
SERIES="$(field "series total" "$END")"
FIRST2="$(grep "tour: spin 1:" "$WORK/run2.txt")"
LEFT2="$(field "free spins left" "$FIRST2")"
# It counts down from where run 1 stopped (or adds a retrigger's games to that), and its series
# total carries run 1's on: a series started afresh would count from the full series and from 0.
if [ -n "$LEFT2" ]; then
  [ "$LEFT2" = "$((LEFT - 1))" ] || [ "$LEFT2" -ge "$LEFT" ] ||
    fail "the first spin of run 2 did not count down from $LEFT: $FIRST2"
  TOTAL2="$(field "series total" "$FIRST2")"; WIN2="$(field "win" "$FIRST2")"
  [ "$TOTAL2" = "$((TOTAL + WIN2))" ] ||
    fail "the first spin of run 2 did not carry the series total $TOTAL on: $FIRST2"
fi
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
