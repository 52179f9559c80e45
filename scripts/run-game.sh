#!/bin/sh
# Builds and starts the game: headless on the menu scene, playing the demo script that
# walks through a mission. Extra arguments go to the game (see build/shooter --help).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/deps.sh"
profile=${SHOOTER_PROFILE:-$(mktemp -d)/demo-profile.db}
exec "$root/build/shooter" --headless --assets "$root/assets" --profile "$profile" \
    --exec "$root/assets/scripts/demo.cmd" "$@"
