#!/usr/bin/env bash
# The client in a real X window of a private Xvfb, played the way a player plays it: clicks at
# screen positions and keys through the X server (xdotool), nothing else. Every wait is on what
# the client writes to its transcript (--report lines, see apps/orvanta-client/WindowReport.hpp)
# or on the server's database, each with a generous time limit, so a slow machine only takes
# longer. What is checked:
#   - lobby: the arrow keys page it; a tap on a locked tile tells the level the game opens at;
#   - a free-spin series restored in the slot: the space key under its pop-up starts nothing,
#     after START each space press plays exactly one free spin, and the series plays to its end;
#     no space press under a big-win, level-up or pop-up dialog starts a spin;
#   - AUTO 10 plays the spins its counter counts (the choice n gives n + 1 spins: the counter
#     reads 10 during the first spin and 0 during the last);
#   - a spin with the server frozen ends with the error dialog and the controls live again, the
#     space key under the error dialog starts nothing, and after the server has resumed (and
#     booked the spin) the dialog's TRY AGAIN shows the balance the server holds.
# Screenshots of the window are checked at two moments (error dialog, controls back).
# Usage: window_play.sh SERVER CLIENT ASSETS. Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or
# sqlite3 is absent. KEEP_SHOTS=DIR keeps the screenshots.
set -euo pipefail
SERVER="$1"; CLIENT="$2"; ASSETS="$3"
for tool in Xvfb xdotool import convert sqlite3; do
  if ! command -v "$tool" >/dev/null 2>&1; then echo "SKIP: $tool is not installed"; exit 77; fi
done

WORK="$(mktemp -d)"
PIDS=()
SERVER_PID=""
cleanup() {
  [ -z "$SERVER_PID" ] || { kill -CONT "$SERVER_PID" 2>/dev/null || true; PIDS+=("$SERVER_PID"); }
  for pid in "${PIDS[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ -n "${KEEP_SHOTS:-}" ]; then mkdir -p "$KEEP_SHOTS" && cp "$WORK"/*.png "$WORK"/client.txt "$KEEP_SHOTS"/ 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT
# To standard error: a failure inside a command substitution must still be seen.
fail() {
  {
    echo "FAIL: $*"
    echo "--- client transcript (last 80 lines)"; tail -n 80 "$WORK/client.txt" 2>/dev/null || true
    echo "--- server log"; tail -n 20 "$WORK/server.log" 2>/dev/null || true
  } >&2
  exit 1
}
step() { echo "window_play: $*"; }

# shellcheck source=xwindow.sh
. "$(dirname "${BASH_SOURCE[0]}")/xwindow.sh"
start_xvfb

# shellcheck source=server.sh
. "$(dirname "${BASH_SOURCE[0]}")/server.sh"
start_server
sql() { sqlite3 "$WORK/orvanta.db" "$1"; }
export ORVANTA_SERVER_HOST=127.0.0.1 ORVANTA_SERVER_PORT="$PORT" SDL_AUDIODRIVER=dummy

# A series to come back to: a headless run buys a Jade Codex series, plays part of it and leaves
# the slot screen open (as if the app were closed mid-series).
"$CLIENT" --data "$WORK/client" --headless --slot 1 --spins 8 --buy-free-spins --stay-in-slot \
  >"$WORK/prepare.txt" 2>&1 || { cat "$WORK/prepare.txt"; fail "the headless run could not buy a series"; }
LEFT="$(sql "SELECT number_of_free_spins_left FROM slot_states WHERE slot_id = 1;")"
[ "${LEFT:-0}" -gt 0 ] || fail "the bought series left no free spins (slot_states: '$LEFT')"
step "a series with $LEFT free spins left waits in slot 1"

SDL_VIDEODRIVER=x11 "$CLIENT" --data "$WORK/client" --report >"$WORK/client.txt" 2>&1 &
CLIENT_PID=$!
PIDS+=($CLIENT_PID)

# ---- the transcript ------------------------------------------------------------------------
MARK=0
# Lines written from now on are the ones the next waits look at.
mark() { MARK="$(wc -l <"$WORK/client.txt")"; }
since() { tail -n +"$((MARK + 1))" "$WORK/client.txt"; }
# Waits until a line after the mark matches the extended regex $1 (limit $2 s, default 30) and
# prints the first such line.
wait_line() {
  local line
  line="$(wait_line_or_none "$1" "${2:-30}")"
  [ -n "$line" ] || fail "no transcript line matching '$1' within ${2:-30} s"
  printf '%s\n' "$line"
}
# As wait_line, but prints nothing and returns 0 when no line came within the limit.
wait_line_or_none() {
  local limit=$(( ${2:-30} * 20 )) line
  for _ in $(seq 1 "$limit"); do
    line="$(since | grep -m1 -E "$1" || true)"
    if [ -n "$line" ]; then printf '%s\n' "$line"; return 0; fi
    kill -0 "$CLIENT_PID" 2>/dev/null || fail "the client exited"
    sleep 0.05
  done
}
# The last value the client reported for a key ("report: <key> <value>").
value() { grep -E "report: $1( |$)" "$WORK/client.txt" | tail -n 1 | sed -E "s/.*report: $1 ?//"; }
# Waits until the last reported value of key $1 matches the regex $2.
wait_value() {
  local limit=$(( ${3:-30} * 20 ))
  for _ in $(seq 1 "$limit"); do
    if value "$1" | has "$2"; then return 0; fi
    kill -0 "$CLIENT_PID" 2>/dev/null || fail "the client exited"
    sleep 0.05
  done
  fail "'$1' did not become '$2' within ${3:-30} s (last: '$(value "$1")')"
}
count_since() { since | grep -cE "$1" || true; }
# Whether its input holds a line matching the extended regex $1. It reads all of its input (with
# pipefail, grep -q stopping early would fail the pipeline through the writer's broken pipe).
has() { grep -E "$1" >/dev/null; }

find_window

# Clicks the centre of a control the client reported ("report: at <name> x,y").
click() {
  local at; at="$(value "at $1" | cut -d' ' -f1)"
  [ -n "$at" ] || fail "the client never showed $1"
  xdotool mousemove --window "$WINDOW" "${at%,*}" "${at#*,}" click 1
}
key() { xdotool key --window "$WINDOW" "$1"; }
shot() { import -window "$WINDOW" "$WORK/$1.png"; }
pixel() { convert "$WORK/$1.png" -format '%[fx:int(255*p{'"$2,$3"'}.r)] %[fx:int(255*p{'"$2,$3"'}.g)] %[fx:int(255*p{'"$2,$3"'}.b)]' info:; }
# Whether pixel ($2,$3) of screenshot $1 is within 40 of the colour ($4 $5 $6) on every channel.
near() {
  local r g b
  read -r r g b <<<"$(pixel "$1" "$2" "$3")"
  [ $((r > $4 ? r - $4 : $4 - r)) -le 40 ] && [ $((g > $5 ? g - $5 : $5 - g)) -le 40 ] &&
    [ $((b > $6 ? b - $6 : $6 - b)) -le 40 ]
}
# A spin end the player sees, after the mark.
wait_spin_end() { wait_line 'report: spin ended' "${1:-40}"; }

# ---- login and lobby -------------------------------------------------------------------------
wait_value "login controls" live 30
click LoginButton
wait_value lobby ready 30
wait_value loader hidden 30
step "in the lobby ($(value page))"

# The arrow keys page the lobby.
mark; key Right
wait_line 'report: page 2/' 10 >/dev/null
mark; key Left
wait_line 'report: page 1/' 10 >/dev/null
# The page has snapped back when the first tile stands where it stood at the start.
wait_value "at tile-1" "^$(grep -m1 -oE 'report: at tile-1 [0-9]+,[0-9]+' "$WORK/client.txt" | cut -d' ' -f4) " 10
step "the arrow keys page the lobby"

# A tap on a locked tile on the first page (a fresh account is level 1) says when it opens.
locked=""
for tile in $(grep -oE 'report: at tile-[0-9]+ ' "$WORK/client.txt" | cut -d' ' -f3 | sort -u); do
  at="$(value "at $tile")"
  x="${at%%,*}"
  if [ "${at##* }" = locked ] && [ "$x" -gt 100 ] && [ "$x" -lt 1180 ]; then locked="$tile"; break; fi
done
if [ -n "$locked" ]; then
  mark; click "$locked"
  hint="$(wait_line 'report: lock hint .* opens at level [0-9]+' 10)"
  shot lobby
  step "locked tile: ${hint#*lock hint }"
else
  step "no locked tile on the first page; the lock hint is not tried"
fi

# ---- the restored series ---------------------------------------------------------------------
mark; click tile-1
wait_value "free-spin pop-up" open 30
wait_value loader hidden 30
wait_line 'report: at FreeSpinsStartButton ' 10 >/dev/null
# The space key under the pop-up starts nothing: its START comes after the key, so a spin the key
# had started would be written before the pop-up closes.
mark; key space; click FreeSpinsStartButton
wait_value "free-spin pop-up" closed 10
[ "$(count_since 'report: spin started')" = 0 ] || fail "the space key started a spin under the free-spin pop-up"
step "the space key under the series pop-up started nothing"

# Closes whatever dialog a spin end left open, after checking that the space key under it starts
# nothing (the dialog's own close control comes after the key).
close_dialogs() {
  local round
  for round in $(seq 1 6); do
    wait_value "spin control" 'idle' 20
    if value "big-win dialog" | has '^open'; then
      wait_line 'report: at WinAnimationDialog ' 10 >/dev/null
      mark; key space; click WinAnimationDialog
      wait_value "big-win dialog" closed 10
    elif value "level-up dialog" | has '^open'; then
      wait_line 'report: at LevelUpExitButton ' 10 >/dev/null
      mark; key space; click LevelUpExitButton
      wait_value "level-up dialog" closed 10
    elif value "free-spin pop-up" | has '^open'; then
      wait_line 'report: at FreeSpinsStartButton ' 10 >/dev/null
      mark; key space; click FreeSpinsStartButton
      wait_value "free-spin pop-up" closed 10
    else
      return 0
    fi
    [ "$(count_since 'report: spin started')" = 0 ] || fail "the space key started a spin under a dialog"
    DIALOGS=$((DIALOGS + 1))
  done
  fail "dialogs kept opening after a spin"
}

# Plays a running series to its end with the space key: each press plays exactly one free spin.
play_series() {
  local started ended
  for _ in $(seq 1 60); do
    wait_value "spin control" 'idle live' 20
    # A press that lands while a closing dialog still covers SPIN starts nothing (as a click there
    # would); on a slow machine that can be the first press, so a press is repeated, at most twice.
    started=""
    for _ in 1 2 3; do
      mark; key space
      started="$(wait_line_or_none 'report: spin started' 10)"
      [ -z "$started" ] || break
    done
    [ -n "$started" ] || fail "three space presses in the series started no spin"
    echo "$started" | has 'started free' || fail "the space key in the series started a paid spin: $started"
    ended="$(wait_spin_end 40)"
    [ "$(count_since 'report: spin started')" = 1 ] || fail "one space press started more than one spin"
    FREE=$((FREE + 1))
    LEFT="$(echo "$ended" | sed -E 's/.*free spins left ([0-9-]+).*/\1/')"
    close_dialogs
    [ "$LEFT" -gt 0 ] || return 0
  done
  fail "the series did not end within 60 space presses"
}

DIALOGS=0
FREE=0
play_series
step "space played the series: $FREE free spins, one per press; $DIALOGS dialogs closed with no spin under them"

# ---- AUTO 10 ---------------------------------------------------------------------------------
# The choice n plays n + 1 spins (its counter reads n during the first spin and 0 during the
# last). A series the auto spins trigger waits at its pop-up, which is started as a player would.
wait_value "spin control" 'idle live' 20
mark; click AutoButton
wait_line 'report: at AutoSpin10 ' 10 >/dev/null
AUTO_MARK=$MARK
click AutoSpin10
starts=0
for _ in $(seq 1 2400); do
  value auto-play | has '^off' && [ "$(count_since 'report: spin started')" -gt 0 ] && break
  kill -0 "$CLIENT_PID" 2>/dev/null || fail "the client exited"
  if [ "$(count_since 'report: at FreeSpinsStartButton ')" -gt "$starts" ]; then
    starts=$((starts + 1))
    click FreeSpinsStartButton
  fi
  sleep 0.05
done
value auto-play | has '^off' || fail "auto-play did not stop within 120 s"
MARK=$AUTO_MARK
spins="$(count_since 'report: spin started')"
under="$(since | grep -E 'report: spin started' | grep -vc 'under none' || true)"
[ "$under" = 0 ] || fail "auto-play started $under spins under a dialog"
[ "$spins" = 11 ] || fail "AUTO 10 started $spins spins, not the 11 its counter counts (10 down to 0)"
since | has 'report: auto-play 10 left' || fail "the auto-play counter never read 10"
since | has 'report: auto-play 0 left' || fail "the auto-play counter never read 0"
step "AUTO 10: 11 spins ($(count_since 'spin started free') of them free), the counter from 10 to 0, none under a dialog; $starts series pop-up(s) started"
close_dialogs
LEFT="$(grep -E 'report: spin ended' "$WORK/client.txt" | tail -n 1 | sed -E 's/.*free spins left ([0-9-]+).*/\1/')"
if [ "$LEFT" -gt 0 ]; then play_series; step "the series auto-play met played out with the space key"; fi

# ---- a spin with the server frozen -------------------------------------------------------------
wait_value "spin control" 'idle live' 20
SPINS_BEFORE="$(sql 'SELECT COUNT(*) FROM spins;')"
kill -STOP "$SERVER_PID"
mark; key space
wait_line 'report: spin started paid' 10 >/dev/null
# The request waits for its time limit (10 s), then the failure path runs.
wait_value "error dialog" shown 40
wait_line 'report: spin ended .* reply no' 20 >/dev/null
wait_value "spin control" 'idle live' 20
shot error
# The dialog's panel stands over the reels in the middle of the screen, its TRY AGAIN below.
near error 345 500 36 44 78 || fail "the error dialog is not drawn over the slot screen (pixel $(pixel error 345 500))"
mark; key space
kill -CONT "$SERVER_PID"
# The frozen server answers the spin it had received once it runs again: wait for its booking.
for _ in $(seq 1 400); do
  [ "$(sql 'SELECT COUNT(*) FROM spins;')" -gt "$SPINS_BEFORE" ] && break
  sleep 0.05
done
booked="$(sql 'SELECT COUNT(*) FROM spins;')"
click ErrorRetryButton
reread="$(wait_line 'balance read again from the server: [0-9]+' 30)"
wait_value "error dialog" hidden 10
[ "$(count_since 'report: spin started')" = 0 ] || fail "the space key started a spin under the error dialog"
SERVER_BALANCE="$(sql 'SELECT balance FROM accounts;')"
SHOWN="${reread##*: }"
[ "$SHOWN" = "$SERVER_BALANCE" ] || fail "after the retry the screen reads $SHOWN, the server holds $SERVER_BALANCE"
# The balance label: thousands grouped, then "." and the rank.
grouped="$(echo "$SERVER_BALANCE" | sed -E ':a;s/^([0-9]+)([0-9]{3})/\1,\2/;ta')"
wait_value balance "^$grouped\." 10
wait_value "spin control" 'idle live' 10
shot back
step "frozen server: error dialog, controls back, space under the dialog started nothing; the server booked $((booked - SPINS_BEFORE)) spin(s) meanwhile and the screen reads its balance $SERVER_BALANCE"

# The controls work again: one more spin with the server running.
mark; key space
wait_line 'report: spin ended .* reply yes' 40 >/dev/null
grep -q "error:" "$WORK/client.txt" && step "note: the client logged errors (expected for the frozen server's request)"
echo "PASS: window play (display $DISPLAY, port $PORT)"
