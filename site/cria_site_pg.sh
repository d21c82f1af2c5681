#!/bin/sh
# Loads the demo site into PostgreSQL.
#   site/cria_site_pg.sh CONNINFO
# Creates the tables of site/tarvo.sql in the connection's database (the
# search_path's first schema), with Config.Path_Comum pointing at this
# directory, and the login role "NAUFST" with read access to them.
set -eu
[ $# -eq 1 ] || { echo "uso: $0 CONNINFO" >&2; exit 2; }
site=$(cd "$(dirname "$0")" && pwd)
command -v psql >/dev/null || { echo "cria_site_pg: falta o programa psql" >&2; exit 1; }
caminho=$(printf '%s/' "$site" | sed -e "s/'/''/g" -e 's/[\\&|]/\\&/g')
{
  echo "SET client_min_messages TO warning;"
  echo "SET standard_conforming_strings TO on;"
  grep -v -e '-- SQLITE$' "$site/tarvo.sql" |
    sed -E -e "s|@PATH_COMUM@|$caminho|" \
      -e '/^ +[A-Za-z_0-9]+ +[A-Z]/{s/NUMBER\(/NUMERIC(/;s/VARCHAR2\(/VARCHAR(/;s/ CLOB/ TEXT/;s/ DATE( |,|$)/ TIMESTAMP(0)\1/}'
  cat <<'SQL'
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'NAUFST') THEN
    CREATE ROLE "NAUFST" LOGIN;
  END IF;
END $$;
GRANT USAGE ON SCHEMA public TO "NAUFST";
GRANT SELECT ON Config, paramrel, dispositivos, vw_tabelas, dicionario,
  clientes, produtos, vendas, itens_venda TO "NAUFST";
SQL
} | psql "$1" -X -q -v ON_ERROR_STOP=1 -f - >/dev/null
echo "Site de demonstração carregado no PostgreSQL"
