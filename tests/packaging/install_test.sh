#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what lands there: the two programs,
# the desktop entry (validated), the icons, and nothing else; then runs the installed CLI.
set -euo pipefail
build=${1:?build dir}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

expected="bin/keyfold
bin/keyfold-cli
share/applications/keyfold.desktop
share/icons/hicolor/scalable/apps/keyfold.svg"
for s in 16 22 24 32 48 64 128 256; do
  expected="$expected
share/icons/hicolor/${s}x${s}/apps/keyfold.png"
done
actual=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
if [ "$actual" != "$(echo "$expected" | sort)" ]; then
  echo "Installed files differ from the expected set:"
  diff <(echo "$expected" | sort) <(echo "$actual") || true
  exit 1
fi

desktop-file-validate "$prefix/share/applications/keyfold.desktop"
grep -qx 'Name=Keyfold' "$prefix/share/applications/keyfold.desktop"
grep -qx 'Categories=Utility;Security;' "$prefix/share/applications/keyfold.desktop"
file "$prefix/share/icons/hicolor/48x48/apps/keyfold.png" | grep -q '48 x 48'

out=$("$prefix/bin/keyfold-cli" generate --length 12 --count 3)
[ "$(echo "$out" | wc -l)" -eq 3 ] || { echo "generate printed: $out"; exit 1; }
echo "$out" | while read -r p; do [ ${#p} -eq 12 ] || { echo "bad length: $p"; exit 1; }; done
echo "install test passed"
