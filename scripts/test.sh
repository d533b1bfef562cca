#!/usr/bin/env bash
# Builds the debug preset (AddressSanitizer + UndefinedBehaviorSanitizer, warnings as errors)
# and runs every test: the fuzz targets briefly (clang, see scripts/fuzz.sh), then unit and
# scene tests, scenario scripts, the content check and the profile crash test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/fuzz.sh
cmake --preset debug
cmake --build --preset debug
ctest --preset debug "$@"
