#!/usr/bin/env bash
# The game's content check on a copy of the shipped content: clean, it passes with exit 0;
# with broken files added, it lists each problem with its file and path and exits 1.
# Usage: check_content_cli.sh KESTRELMOOR_BINARY CONTENT_DIR
set -euo pipefail
binary=$1
shipped=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$shipped" "$work/content"

fail() {
  echo "$1"
  echo "--- output:"
  cat "$work/out"
  exit 1
}

status=0
"$binary" --check-content --content "$work/content" >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 0 ] || fail "the shipped content should pass (exit $status)"
grep -qx "content check passed" "$work/out" || fail "no pass line"

mkdir -p "$work/content/templates/broken" "$work/content/notes"
cat >"$work/content/templates/broken/values.json" <<'EOF'
{"kestrelmoor": "template", "object": {"id": "root", "components": [
  {"type": "counter", "fields": {"step": 2.5, "partner": {"ref": "nobody"}}},
  {"type": "no_such_type"}]}}
EOF
printf '{\n  "kestrelmoor": "template",\n  "object": {"name": "x",}\n}\n' >"$work/content/notes/bad.json"

status=0
"$binary" --check-content --content "$work/content" >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || fail "broken content should exit 1, not $status"

expected=(
  'content/templates/broken/values.json: /object/components/counter/step: expected a whole number, found 2.5'
  'content/templates/broken/values.json: /object/components/counter/partner: no object with id "nobody"'
  'content/templates/broken/values.json: /object/components/no_such_type: unknown component type "no_such_type"'
  'content/notes/bad.json: line 3, column 26: invalid JSON: syntax error while parsing object key - unexpected '"'}'"'; expected string literal'
  'content check found 4 problems'
)
for line in "${expected[@]}"; do
  grep -qxF -- "$line" "$work/out" || fail "missing line: $line"
done
[ "$(wc -l <"$work/out")" -eq "${#expected[@]}" ] || fail "expected exactly ${#expected[@]} lines"
echo "content check lists every problem"
