#!/bin/sh
# Installs what is needed, builds, creates the demo site and starts the program.
set -eu
cd "$(dirname "$0")/.."
sh scripts/instala.sh
sh scripts/compila.sh
[ -f site/tarvo.db ] || sh site/cria_site.sh
# The build writes build/bin/ConfLoc.ini pointing at site/tarvo.db; the
# program asks for the database password (any text opens the SQLite demo).
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "inicia: sem tela gráfica (DISPLAY vazio); sob Xvfb: xvfb-run -a sh scripts/inicia.sh" >&2
  for r in site/Relatorio/*.rel; do
    [ -f "$r" ] && build/bin/ziduriv-run verificar "$r"
  done
  exit 1
fi
exec build/bin/ziduriv
