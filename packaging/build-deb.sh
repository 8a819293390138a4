#!/usr/bin/env bash
# Builds the Debian package build/packages/keyfold_<version>_amd64.deb, shows its control
# data and contents, and checks it with lintian (any error or warning fails).
# Install it with: apt-get install ./build/packages/keyfold_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh package
scripts/build.sh
(cd build && cpack -G DEB)
deb=$(ls -t build/packages/keyfold_*_amd64.deb | head -n 1)
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
echo "Built $deb"
echo "== lintian"
lintian --fail-on error,warning --display-info "$deb"
echo "lintian: no errors or warnings"
