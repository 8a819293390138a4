#!/usr/bin/env bash
# Remakes the README screenshots (docs/images/*.png) by running the real program under a
# virtual X display with a sample file made by keyfold-cli. Needs a built tree (./test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
# The sample file lives where a user keeps one, /home/ivan/Документы/пароли.psw, as the status
# line shows its path: in a private mount namespace /home is an empty tmpfs for this script.
if [ -z "${KEYFOLD_SHOTS_PRIVATE:-}" ]; then
  if unshare -m --propagation private true 2>/dev/null; then
    exec unshare -m --propagation private env KEYFOLD_SHOTS_PRIVATE=1 "$0" "$@"
  fi
  echo "No private mount namespace (run as root): the sample stays in a temporary folder." >&2
  KEYFOLD_SHOTS_PRIVATE=none
fi
ROOT=$PWD
BIN=$ROOT/build/bin
OUT=$ROOT/docs/images
PKGS="xvfb xdotool imagemagick openbox fonts-dejavu-core"
missing=""
for p in $PKGS; do dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"; done
[ -z "$missing" ] || apt-get install -y --no-install-recommends $missing >/dev/null

WORK=$(mktemp -d)
DISPLAY_NUM=${DISPLAY_NUM:-93}
export DISPLAY=:$DISPLAY_NUM XDG_CONFIG_HOME=$WORK/config XDG_RUNTIME_DIR=$WORK/run
mkdir -p "$XDG_CONFIG_HOME/Keyfold" "$XDG_RUNTIME_DIR" "$OUT"
chmod 700 "$XDG_RUNTIME_DIR"
PIDS=()
cleanup() { for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$WORK"; }
trap cleanup EXIT

# The sample directory.
FILE=$WORK/sample.psw
if [ "$KEYFOLD_SHOTS_PRIVATE" = 1 ]; then
  mount -t tmpfs tmpfs /home
  mkdir -p "/home/ivan/Документы"
  FILE="/home/ivan/Документы/пароли.psw"
fi
PW=sample-master
cli() { "$BIN/keyfold-cli" "$@"; }
printf '%s\n%s\n' "$PW" "$PW" | cli create "$FILE" >/dev/null
printf '%s\n' "$PW" | cli edit "$FILE" "Новая группа" --title "Почта" >/dev/null
printf '%s\n' "$PW" | cli mkdir "$FILE" "Работа" >/dev/null
printf '%s\n' "$PW" | cli mkdir "$FILE" "Работа/Серверы" >/dev/null
printf '%s\n' "$PW" | cli mkdir "$FILE" "Банки" >/dev/null
add() { printf '%s\n%s\n' "$PW" "$2" | cli add "$FILE" "$1" -p "${@:3}" >/dev/null; }
add "Почта/Личная почта" "Vb7#kq2Lw9" --link "https://mail.example.org" --login "ivan.petrov" \
    --comment "Резервный адрес: ivan@example.net"
add "Почта/Рабочая почта" "p4ss-W0rd" --link "https://work.example.com/mail" --login "i.petrov"
add "Работа/Серверы/Сборочный сервер" "s3rv3r!" --link "ssh://build.example.com" --login "deploy"
add "Банки/Интернет-банк" "8kLm2Qx7" --link "https://bank.example.ru" --login "ivanp"
printf '[start]\nlast_file=%s\n' "$FILE" > "$XDG_CONFIG_HOME/Keyfold/Keyfold.ini"

Xvfb "$DISPLAY" -noreset -screen 0 1024x700x24 -nolisten tcp >/dev/null 2>&1 & PIDS+=($!)
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 & PIDS+=($!)
sleep 1

"$BIN/keyfold" >/dev/null 2>&1 & PIDS+=($!)
# The start-up reopen asks for the master password first.
PROMPT=$(timeout 20 xdotool search --sync --onlyvisible --name "^Keyfold$" | head -n 1)
xdotool windowactivate --sync "$PROMPT" || true
sleep 0.5
xdotool type --delay 20 "$PW"; xdotool key Return
MAIN=$(timeout 20 xdotool search --sync --onlyvisible --name 'Хранилище паролей' | head -n 1)
sleep 0.5
xdotool windowactivate --sync "$MAIN"
# Open the first group and show its first record.
xdotool key Home Right Down
sleep 0.5
import -window "$MAIN" "$OUT/main-window.png"

# Add a record to the group: edit mode with an empty password, where Ctrl+G opens the
# generator; generate a list and pick the first password.
xdotool key Up
sleep 0.3
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.4; }
xdotool key Insert # the tree's key for a new record in the selected group
sleep 0.4
xdotool key ctrl+g
GEN=$(timeout 20 xdotool search --sync --onlyvisible --name 'Генерация пароля' | head -n 1)
sleep 0.5
click "$GEN" 56 284   # Generate
click "$GEN" 60 128   # the first password
import -window "$GEN" "$OUT/generator.png"
xdotool key Escape
echo "Screenshots in $OUT"
