#!/bin/sh
# A mod folder whose menu scene names an unknown component: the game prints one line
# naming the file, the object path and the field, and exits with status 2.
# usage: bad_scene_file.sh SHOOTER
set -u
shooter=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/assets/scenes"
echo '{"scenes": ["scenes/menu.json"]}' >"$dir/assets/scenes/build.json"
cat >"$dir/assets/scenes/menu.json" <<'JSON'
{"objects": [{"name": "Canvas", "children": [{"name": "Title", "components": [{"type": "Text", "txet": "Hi"}]}]}]}
JSON
"$shooter" --headless --profile "$dir/p.db" --assets "$dir/assets" --frames 1 2>"$dir/err"
status=$?
cat "$dir/err"
[ $status -eq 2 ] || { echo "expected exit status 2, got $status"; exit 1; }
grep -q 'scenes/menu.json: /Canvas/Title:Text.txet: unknown field' "$dir/err" || { echo "unexpected message"; exit 1; }
[ "$(wc -l <"$dir/err")" -eq 1 ] || { echo "expected one line"; exit 1; }
