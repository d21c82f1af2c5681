#!/bin/sh
# Installs what is needed, builds, starts a throwaway PostgreSQL on loopback,
# runs every test with CTest and stops the server, whatever the result.
set -eu
cd "$(dirname "$0")/.."
raiz=$(pwd)
sh scripts/instala.sh
sh scripts/compila.sh
pgdir=$(mktemp -d /tmp/ziduriv-pg.XXXXXX)
chmod 755 "$pgdir"
trap 'sh "$raiz/scripts/pg.sh" para "$pgdir"; rm -rf "$pgdir"' EXIT INT TERM
if conn=$(sh scripts/pg.sh inicia "$pgdir"); then
  export ZIDURIV_PG="$conn"
  sh site/cria_site_pg.sh "$conn" || echo "aviso: o site de demonstração não carregou no PostgreSQL" >&2
else
  echo "aviso: PostgreSQL não iniciou; os testes dele serão ignorados" >&2
fi
cd build
export ZIDURIV_PG_DIR="$pgdir"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 --timeout 600
