#!/bin/sh
# Builds the game and runs every test (unit tests and end-to-end console scripts).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/deps.sh"
ctest --preset "${PRESET:-default}" -j "$JOBS" "$@"
