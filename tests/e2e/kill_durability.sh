#!/bin/sh
# A profile write survives the game being killed outright right after it: one process
# writes and keeps running, is killed with SIGKILL, and a second process reads the value.
# usage: kill_durability.sh SHOOTER ASSETS
set -eu
shooter=$1 assets=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$shooter" --headless --profile "$dir/p.db" --assets "$assets" \
    --cmd "set pref.int:\"Durable Key\" 42" --cmd "echo written" --cmd "advance 100000" >"$dir/out" 2>&1 &
pid=$!
i=0
until grep -q written "$dir/out" 2>/dev/null; do
    i=$((i + 1))
    [ $i -lt 200 ] || { echo "the writer never reported its write"; kill -9 $pid; exit 1; }
    sleep 0.05
done
kill -9 $pid
wait $pid 2>/dev/null || true
"$shooter" --headless --profile "$dir/p.db" --assets "$assets" --cmd "expect pref.int:\"Durable Key\" 42"
