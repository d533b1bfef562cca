#!/usr/bin/env bash
# Builds the libFuzzer targets (every tests/fuzz/**/*_fuzz.cpp) with clang in build/fuzz, with
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs each one for a short time over a
# scratch copy of its seed corpus, so the corpus in the tree stays as it is.
#   KM_FUZZ_SECONDS   seconds per target (default 20); set it higher for a long run on demand
#   KM_FUZZ_JOBS      targets run at the same time (default: the number of processors); each
#                     fuzzer is one process on one core, so the run takes about
#                     targets / jobs x seconds
#   arguments         passed to every fuzzer as well (e.g. -jobs=4 -workers=4)
# A failing input is kept in build/fuzz/artifacts/TARGET/; replay it with
#   build/fuzz/tests/fuzz/TARGET build/fuzz/artifacts/TARGET/crash-...
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${KM_FUZZ_SECONDS:-20}
build=build/fuzz

# -O1 and line tables only, as fuzzing builds usually are: a report still names file and line
# of every frame, and the build spends far less on optimising and on debug information that
# only a debugger would read.
CC=clang CXX=clang++ bash scripts/build_quietly.sh fuzz-configure build/logs/fuzz-configure.log cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" -DKM_FUZZ=ON \
  -DBUILD_TESTING=OFF -DKM_BUILD_BENCH=OFF -DKM_WARNINGS_AS_ERRORS=OFF
bash scripts/build_quietly.sh fuzz-build build/logs/fuzz-build.log cmake --build "$build" --target fuzz_all

manifest="$build/fuzz_targets.tsv"
if [ ! -s "$manifest" ]; then
  echo "fuzz: no fuzz targets found under tests/fuzz" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
jobs=${KM_FUZZ_JOBS:-$(nproc)}
[ "$jobs" -ge 1 ] 2>/dev/null || jobs=1

# One target: its scratch corpus, its run, its report in $work/NAME/{log,status,report}.
run_target() {
  local name=$1 exe=$2 corpus=$3 status=0
  shift 3
  mkdir -p "$work/$name/corpus" "$work/$name/artifacts"
  if [ -n "$corpus" ]; then cp -R "$corpus/." "$work/$name/corpus/"; fi
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS="suppressions=$PWD/tests/lsan_suppressions.txt:print_suppressions=0" \
    "$exe" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
    -artifact_prefix="$work/$name/artifacts/" "$@" "$work/$name/corpus" >"$work/$name/log" 2>&1 || status=$?
  echo "$status" >"$work/$name/status"
}

names=()
while IFS=$'\t' read -r name exe corpus; do
  [ -n "$name" ] || continue
  names+=("$name")
  seeds=0
  if [ -n "$corpus" ]; then seeds=$(find "$corpus" -type f | wc -l); fi
  echo "fuzz: $name for ${seconds}s over $seeds seed files"
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_target "$name" "$exe" "$corpus" "$@" &
done <"$manifest"
wait

# Reports in the manifest's order, whatever order the runs ended in.
failed=()
for name in "${names[@]}"; do
  status=$(cat "$work/$name/status" 2>/dev/null || echo 1)
  if [ "$status" -ne 0 ]; then
    failed+=("$name")
    mkdir -p "$build/artifacts/$name"
    cp -R "$work/$name/artifacts/." "$build/artifacts/$name/" 2>/dev/null || true
    echo "fuzz: $name FAILED (exit $status); the input is kept in $build/artifacts/$name/"
    tail -n 80 "$work/$name/log"
  else
    grep -E '^(Done [0-9]+ runs|stat::number_of_executed_units|stat::peak_rss_mb)' "$work/$name/log" | sed "s/^/fuzz: $name: /"
  fi
done

if [ "${#failed[@]}" -ne 0 ]; then
  echo "fuzz: failed: ${failed[*]}"
  exit 1
fi
echo "fuzz: every target ran clean"
