#!/usr/bin/env bash
# Installs what is missing, builds, and starts Keyfold.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: Keyfold is a desktop program and needs one." >&2
  echo "Run it from a desktop session, or under a virtual display, e.g.:" >&2
  echo "  apt-get install xvfb && xvfb-run -a build/bin/keyfold" >&2
  exit 1
fi
exec build/bin/keyfold
