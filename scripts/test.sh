#!/usr/bin/env bash
# Builds the debug preset (AddressSanitizer + UndefinedBehaviorSanitizer, warnings as errors)
# and runs every test: the fuzz targets briefly (clang, see scripts/fuzz.sh), then unit and
# scene tests, scenario scripts, the content check, the profile crash test and the packaging
# checks. The builds' output goes to build/logs/ (named when something fails).
set -euo pipefail
cd "$(dirname "$0")/.."
KM_QUIET=1 bash scripts/install-deps.sh
bash scripts/fuzz.sh
bash scripts/build_quietly.sh configure build/logs/test-configure.log cmake --preset debug
bash scripts/build_quietly.sh build build/logs/test-build.log cmake --build --preset debug
ctest --preset debug "$@"
