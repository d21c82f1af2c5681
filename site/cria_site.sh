#!/bin/sh
# Creates the embedded demo database site/tarvo.db from site/tarvo.sql, with
# Config.Path_Comum pointing at this directory (reports under Relatorio/).
#   site/cria_site.sh [ARQUIVO.db]
set -eu
site=$(cd "$(dirname "$0")" && pwd)
banco=${1:-$site/tarvo.db}
command -v sqlite3 >/dev/null || { echo "cria_site: falta o programa sqlite3" >&2; exit 1; }
# The path goes into an SQL literal and a sed replacement: quote for both.
caminho=$(printf '%s/' "$site" | sed -e "s/'/''/g" -e 's/[\\&|]/\\&/g')
rm -f "$banco.novo"
{
  echo "BEGIN;"
  grep -v -e '-- PG$' "$site/tarvo.sql" | sed "s|@PATH_COMUM@|$caminho|"
  echo "COMMIT;"
} | sqlite3 -bail "$banco.novo"
mv "$banco.novo" "$banco"
echo "Banco de demonstração criado: $banco"
