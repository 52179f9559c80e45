#!/bin/sh
# Builds and starts the game. On a desktop (a display is set) it opens the window on the
# main menu; without a display it runs headless on the menu scene and plays the demo script
# that walks through a mission. Extra arguments go to the game (see build/shooter --help).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/deps.sh"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$root/build/shooter" --assets "$root/assets" "$@"
fi
profile=${SHOOTER_PROFILE:-$(mktemp -d)/demo-profile.db}
exec "$root/build/shooter" --headless --assets "$root/assets" --profile "$profile" \
    --exec "$root/assets/scripts/demo.cmd" "$@"
