#!/usr/bin/env bash
# Configures a build folder with the options given (every time, so a reused folder never keeps
# or drops options silently) and builds it; a rerun with nothing changed is quick.
#   BUILD_DIR      the folder (default build)
#   BUILD_TARGETS  the targets to build, separated by blanks (default all)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
TARGETS=()
for t in ${BUILD_TARGETS:-}; do
  TARGETS+=(--target "$t")
done
cmake --build "$BUILD" -j"$(nproc)" "${TARGETS[@]}"
