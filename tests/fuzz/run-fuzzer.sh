#!/usr/bin/env bash
# run-fuzzer.sh FUZZER CORPUS_DIR FIXTURES_DIR SECONDS
# Seeds a scratch corpus from the fixture sheets (the fixtures themselves are never written) and runs
# the fuzzer for SECONDS; any crash, sanitizer report or leak fails the test.
set -euo pipefail
fuzzer="$1"; corpus="$2"; fixtures="$3"; seconds="$4"
mkdir -p "$corpus"
if [ -z "$(ls -A "$corpus")" ]; then
  n=0
  for f in "$fixtures"/*/*.csv; do cp "$f" "$corpus/seed$n"; n=$((n + 1)); done
  for d in "$fixtures"/*/; do
    # One seed per game: its six sheets joined by form feeds, in the order fuzz_setup splits them.
    out="$corpus/game$n"; n=$((n + 1)); : > "$out"
    for s in Summary Symbols Paytable Lines BaseReels FreeSpinsReels; do cat "$d$s.csv" >> "$out"; printf '\f' >> "$out"; done
  done
fi
exec "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 "$corpus"
