#!/bin/sh
# Runs one console script in a fresh headless game with a throwaway profile.
# A line "# flags: ..." in the script adds command-line flags (for example --offline).
# usage: run_script.sh SHOOTER SCRIPT ASSETS
set -eu
shooter=$1 script=$2 assets=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
flags=$(sed -n 's/^# flags: //p' "$script" | head -n 1)
# shellcheck disable=SC2086
"$shooter" --headless --profile "$dir/profile.db" --assets "$assets" $flags --exec "$script"
