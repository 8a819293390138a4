#!/usr/bin/env bash
# Starts the built program on its own accessibility bus and reads its window over AT-SPI,
# as a screen reader would: first the welcome view, then a file opened from the command line
# (the prompt answered over AT-SPI too). Fails when a control has no fit Russian name.
#   scripts/accessibility.sh [build folder]
# Needs a display (Qt's AT-SPI bridge comes with its X11 platform): without one it runs itself
# under xvfb-run when that is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "no display and no xvfb-run (package xvfb)"; exit 1; }
  exec xvfb-run -a "$0" "$@"
fi
build=$(realpath "${1:-build}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config"
export QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=1
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
# A sample file made with the command-line tool (master password "abcd").
printf 'abcd\nabcd\n' | "$build/bin/keyfold-cli" create "$work/пароли.psw" >/dev/null 2>&1 ||
  { echo "keyfold-cli could not make the sample file"; exit 1; }
check() { # check [--password PW] -- program arguments
  dbus-run-session -- bash -c '
    "$0" "$@" & pid=$!
    trap "kill $pid 2>/dev/null" EXIT
    /usr/bin/python3 scripts/accessibility_check.py '"$1"' '"$2"'
  ' "$build/bin/keyfold" "${@:3}"
}
echo "== the welcome view"
check "" "" 2>&1 | grep -v 'Failed to set fd limit'
echo "== a file open"
check --password abcd "$work/пароли.psw" 2>&1 | grep -v 'Failed to set fd limit'
echo "accessibility check passed"
