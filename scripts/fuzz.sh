#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given seconds (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
SECS=${1:-60}
[ -f build-fuzz/CMakeCache.txt ] || CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEYFOLD_FUZZ=ON
cmake --build build-fuzz -j"$(nproc)"
for t in build-fuzz/bin/fuzz_*; do
  name=$(basename "$t")
  work=$(mktemp -d)
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$work/"
  echo "-- $name for ${SECS}s"
  "$t" -max_total_time="$SECS" -timeout=10 -rss_limit_mb=2048 -artifact_prefix=build-fuzz/ "$work"
  rm -rf "$work"
done
