#!/usr/bin/env bash
# A local cluster of orvanta-server processes on one PostgreSQL database, for trying several
# processes by hand and for measuring them.
#
#   tools/cluster.sh BUILD N [PORT]   start a PostgreSQL cluster in BUILD/cluster/ (made with
#                                     initdb on first use) and N servers on 127.0.0.1, ports
#                                     PORT..PORT+N-1 (default 8084), sharing players and the
#                                     roulette table; Ctrl-C stops them all
#   tools/cluster.sh BUILD bench      the load generator against one server on SQLite and 1, 2
#                                     and 4 servers on PostgreSQL, one after another; with
#                                     ORVANTA_BENCH_ROUNDS=R the four runs are repeated R times
#                                     (each round prints the machine's load average first), so
#                                     that a shared machine's figures can be compared back to back
#
# PostgreSQL listens only on a Unix socket in BUILD/cluster/ (no TCP port). It runs as the
# `postgres` user when this script runs as root. Its settings: synchronous_commit=off (a commit
# survives a crash of any server process; a crash of the database machine may lose the last
# fraction of a second, as SQLite's synchronous=NORMAL), everything else as initdb makes it.
set -euo pipefail
BUILD="$1"; shift
mkdir -p "${ORVANTA_CLUSTER_DIR:-$BUILD/cluster}"
DIR="$(readlink -f "${ORVANTA_CLUSTER_DIR:-$BUILD/cluster}")"
SERVER="$BUILD/apps/orvanta-server/orvanta-server"
LOADGEN="$BUILD/apps/orvanta-loadgen/orvanta-loadgen"
ASSETS="${ORVANTA_ASSETS:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/assets}"
BIN="$(dirname "$(readlink -f "$(command -v initdb || ls /usr/lib/postgresql/*/bin/initdb | tail -1)")")"
AS=()
if [ "$(id -u)" -eq 0 ]; then AS=(runuser -u postgres --); fi
say() { printf '[cluster] %s\n' "$*" >&2; }

pg_start() {
  mkdir -p "$DIR"
  [ "$(id -u)" -eq 0 ] && chown postgres "$DIR"
  if [ ! -f "$DIR/data/PG_VERSION" ]; then
    say "initdb in $DIR/data"
    "${AS[@]}" "$BIN/initdb" -D "$DIR/data" -A trust -U orvanta -E UTF8 --locale=C >"$DIR/initdb.log"
  fi
  if ! "${AS[@]}" "$BIN/pg_ctl" -D "$DIR/data" status >/dev/null 2>&1; then
    "${AS[@]}" "$BIN/pg_ctl" -D "$DIR/data" -l "$DIR/server.log" -w -o \
      "-k $DIR -c listen_addresses='' -c synchronous_commit=off -c max_connections=200" start >/dev/null
  fi
  psql -q -h "$DIR" -U orvanta -d postgres -tc "SELECT 1 FROM pg_database WHERE datname = 'orvanta'" |
    grep -q 1 || psql -q -h "$DIR" -U orvanta -d postgres -c "CREATE DATABASE orvanta"
}
pg_stop() { "${AS[@]}" "$BIN/pg_ctl" -D "$DIR/data" -m fast stop >/dev/null 2>&1 || true; }
url() { echo "postgresql://orvanta@/orvanta?host=$DIR"; }

PIDS=()
stop_servers() {
  for p in "${PIDS[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  for p in "${PIDS[@]}"; do wait "$p" 2>/dev/null || true; done
  PIDS=()
}
# start_servers N PORT DB: N servers, waiting until each listens.
start_servers() {
  local n=$1 port=$2 db=$3 i
  for ((i = 0; i < n; i++)); do
    "$SERVER" --port $((port + i)) --db "$db" --assets "$ASSETS" --threads "${ORVANTA_CLUSTER_THREADS:-4}" 2>"$DIR/orvanta-$((port + i)).log" &
    PIDS+=($!)
  done
  for ((i = 0; i < n; i++)); do
    for _ in $(seq 1 200); do
      grep -q "listening on" "$DIR/orvanta-$((port + i)).log" && break
      sleep 0.05
    done
    grep -q "listening on" "$DIR/orvanta-$((port + i)).log" ||
      { say "server on port $((port + i)) did not start:"; cat "$DIR/orvanta-$((port + i)).log" >&2; exit 1; }
  done
}

if [ "${1:-}" = bench ]; then
  CLIENTS="${ORVANTA_BENCH_CLIENTS:-32}" SPINS="${ORVANTA_BENCH_SPINS:-2000}" BASE=18300
  pg_start
  trap 'stop_servers; pg_stop' EXIT
  measure() {  # label ports...
    local label=$1; shift
    printf '%s: ' "$label"
    "$LOADGEN" --clients "$CLIENTS" --spins "$SPINS" --ports "$(IFS=,; echo "$*")" \
      --device-prefix "bench-$label-$RANDOM" --assets "$ASSETS" | tr '\n' ' ' | sed 's/  */ /g'
    echo
  }
  for ((round = 1; round <= ${ORVANTA_BENCH_ROUNDS:-1}; round++)); do
    echo "round $round, load average $(cut -d' ' -f1-3 /proc/loadavg)"
    rm -f "$DIR/bench.db" "$DIR/bench.db-wal" "$DIR/bench.db-shm"
    start_servers 1 $BASE "$DIR/bench.db"
    measure "sqlite-1" $BASE; stop_servers
    for n in 1 2 4; do
      psql -q -h "$DIR" -U orvanta -d orvanta -c "DROP SCHEMA public CASCADE; CREATE SCHEMA public" 2>/dev/null
      start_servers "$n" $BASE "$(url)"
      ports=(); for ((i = 0; i < n; i++)); do ports+=($((BASE + i))); done
      measure "postgres-$n" "${ports[@]}"; stop_servers
    done
  done
  exit 0
fi

N="${1:?usage: cluster.sh BUILD N [PORT] | bench}"
PORT="${2:-8084}"
pg_start
trap 'stop_servers; pg_stop; say stopped' EXIT
trap 'exit 0' INT TERM
start_servers "$N" "$PORT" "$(url)"
say "$N servers on 127.0.0.1:$PORT..$((PORT + N - 1)) sharing $(url) (logs in $DIR); Ctrl-C stops them"
say "one roulette table on every one of them: ws://127.0.0.1:PORT/ws/roulette (the clock in the first to start)"
wait
