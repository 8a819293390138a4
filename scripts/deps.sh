#!/usr/bin/env bash
# Installs the Debian packages Keyfold needs to build, test and run, when any is missing;
# with the argument "package" also lintian, which checks the built Debian package.
set -euo pipefail
PKGS="cmake make g++ pkg-config qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 libgl-dev
 zlib1g-dev libssl-dev openssl libsodium-dev libgtest-dev libbenchmark-dev clang libclang-rt-14-dev
 libzxcvbn-dev python3 fonts-dejavu-core desktop-file-utils dpkg-dev file dbus-daemon"
# Qt's Russian texts; the manual page and AppStream tools of the build and its install test.
PKGS="$PKGS qt6-translations-l10n help2man man-db appstream"
# The judges of the exchange files in the tests: KeePassXC's keepassxc-cli and xmllint.
PKGS="$PKGS keepassxc libxml2-utils"
# "deps.sh package": also what checks the Debian package.
[ "${1:-}" = package ] && PKGS="$PKGS lintian"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get install -y --no-install-recommends $missing ||
  { $SUDO apt-get update && $SUDO apt-get install -y --no-install-recommends $missing; }
