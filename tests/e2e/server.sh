# Sourced by the end-to-end scripts: starts the real server on a free loopback port with a fresh
# database in $WORK, from $SERVER and $ASSETS, and waits until it listens. Sets SERVER_PID and
# PORT; calls the script's own `fail` when the server exits or never listens. Arguments go to the
# server as further options.
start_server() {
  "$SERVER" --bind 127.0.0.1 --port 0 --db "$WORK/orvanta.db" --assets "$ASSETS" "$@" >"$WORK/server.log" 2>&1 &
  SERVER_PID=$!
  PORT=""
  for _ in $(seq 1 400); do
    PORT="$(grep -o 'listening on http://127.0.0.1:[0-9]*' "$WORK/server.log" | grep -o '[0-9]*$' || true)"
    [ -n "$PORT" ] && return 0
    kill -0 "$SERVER_PID" 2>/dev/null || fail "the server exited"
    sleep 0.05
  done
  fail "the server did not start listening"
}
