#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs them one after the other, splitting the
# given seconds between them (default 60 in all).
set -euo pipefail
cd "$(dirname "$0")/.."
SECS=${1:-60}
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEYFOLD_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$(nproc)"
targets=(build-fuzz/bin/fuzz_*)
EACH=$((SECS / ${#targets[@]}))
[ "$EACH" -gt 0 ] || EACH=1
for t in "${targets[@]}"; do
  name=$(basename "$t")
  work=$(mktemp -d)
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$work/"
  echo "-- $name for ${EACH}s"
  "$t" -max_total_time="$EACH" -timeout=10 -rss_limit_mb=2048 -artifact_prefix=build-fuzz/ "$work"
  rm -rf "$work"
done
