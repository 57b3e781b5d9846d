#!/usr/bin/env bash
# run-fuzzer.sh FUZZER SCRATCH_DIR CORPUS_DIR RUNS [SECONDS]
# Runs the fuzzer with a fixed seed over the corpus kept in the repository (CORPUS_DIR, never
# written) for RUNS inputs (at most SECONDS, 60 by default), so a run explores the same inputs on
# every machine. New inputs go to SCRATCH_DIR, emptied first; a crash, sanitizer report or leak
# fails the test and leaves the input in SCRATCH_DIR/artifacts, replayed with
#   FUZZER SCRATCH_DIR/artifacts/crash-...
# (keep it in CORPUS_DIR once fixed, so every later run plays it).
set -euo pipefail
fuzzer="$1"; scratch="$2"; corpus="$3"; runs="$4"; seconds="${5:-60}"
seed="${ORVANTA_FUZZ_SEED:-1}"
rm -rf "$scratch"
mkdir -p "$scratch/new" "$scratch/artifacts"
status=0
"$fuzzer" -seed="$seed" -runs="$runs" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$scratch/artifacts/" "$scratch/new" "$corpus" || status=$?
if [ "$status" -ne 0 ]; then
  for f in "$scratch"/artifacts/*; do
    [ -e "$f" ] && echo "replay with: $fuzzer $f"
  done
fi
exit "$status"
