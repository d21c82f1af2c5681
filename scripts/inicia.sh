#!/bin/sh
# Installs what is needed, builds, creates the demo site and starts the program.
set -eu
cd "$(dirname "$0")/.."
sh scripts/instala.sh
sh scripts/compila.sh
[ -f site/tarvo.db ] || sh site/cria_site.sh
if [ -x build/bin/ziduriv ]; then
  exec build/bin/ziduriv
fi
for r in site/Relatorio/*.rel; do
  [ -f "$r" ] && build/bin/ziduriv-run verificar "$r"
done
