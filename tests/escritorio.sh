#!/usr/bin/env bash
# Runs a test program on a desktop of its own: an X server of 1 024 x 768 (Xvfb) with a window manager (openbox), so
# that every window gets the frame and the placing a user's desktop gives it (the offscreen platform gives neither).
#
#   tests/escritorio.sh PROGRAM [ARGS...]
#
# The server takes a free display number of its own (several runs and the offscreen tests go side by side); the
# program starts once the window manager manages windows, runs at most ESCRITORIO_LIMITE seconds (240), and the
# server and the window manager are stopped however it ends. The program's exit status is the script's.
set -u

limite="${ESCRITORIO_LIMITE:-240}"
carpeta="$(mktemp -d "${TMPDIR:-/tmp}/escritorio.XXXXXX")"
servidor=""
gestor=""

terminar() {
  [ -n "$gestor" ] && kill "$gestor" 2>/dev/null && wait "$gestor" 2>/dev/null
  [ -n "$servidor" ] && kill "$servidor" 2>/dev/null && wait "$servidor" 2>/dev/null
  rm -rf "$carpeta"
}
trap terminar EXIT
trap 'exit 130' INT TERM HUP

fallo() {
  echo "escritorio.sh: $*" >&2
  [ -s "$carpeta/servidor.log" ] && sed 's/^/  Xvfb: /' "$carpeta/servidor.log" >&2
  [ -s "$carpeta/gestor.log" ] && sed 's/^/  openbox: /' "$carpeta/gestor.log" >&2
  exit 1
}

# Waits (at most 20 seconds, while the process runs) until the file exists and holds something.
esperar() {
  for _ in $(seq 200); do
    [ -s "$1" ] && return 0
    kill -0 "$2" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

for programa in Xvfb openbox timeout; do
  command -v "$programa" >/dev/null || fallo "$programa is not installed (scripts/setup installs it)"
done

# The server writes the display number it took to the descriptor once clients can connect.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$carpeta/pantalla" >"$carpeta/servidor.log" 2>&1 &
servidor=$!
esperar "$carpeta/pantalla" "$servidor" || fallo "the X server did not start"
export DISPLAY=":$(tr -dc 0-9 <"$carpeta/pantalla")"

# The window manager (and the program) with settings folders of their own, nothing read from or written to the
# user's; the window manager tells once it manages the screen.
export XDG_CONFIG_HOME="$carpeta/config" XDG_CACHE_HOME="$carpeta/cache" XDG_DATA_HOME="$carpeta/datos"
export XDG_RUNTIME_DIR="$carpeta/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
openbox --sm-disable --startup "sh -c 'echo listo >$carpeta/gestor-listo'" >"$carpeta/gestor.log" 2>&1 &
gestor=$!
esperar "$carpeta/gestor-listo" "$gestor" || fallo "the window manager did not start"

QT_QPA_PLATFORM=xcb timeout -k 10 "$limite" "$@"
estado=$?
[ "$estado" -eq 124 ] && echo "escritorio.sh: $1 did not end within $limite seconds" >&2
exit "$estado"
