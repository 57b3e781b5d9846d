#!/usr/bin/env bash
# The main job behind `./dev run`. Called with the build folder first, then the user's arguments.
set -euo pipefail
BUILD="$1"; shift
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ -x "$BUILD/apps/slotfunc-demo/slotfunc-demo" ]; then
  exec "$BUILD/apps/slotfunc-demo/slotfunc-demo" --folder "$ROOT/tests/fixtures/engine/paylines/" "$@"
fi
echo "[dev] nothing to run yet: the engine demo has not been built" >&2
exit 1
