#!/bin/sh
# Starts or stops a throwaway PostgreSQL cluster on loopback for the tests.
#   scripts/pg.sh inicia DIR   -> prints the libpq connection string
#   scripts/pg.sh para DIR
# The cluster runs as an unprivileged user (postgres when started as root).
set -eu
acao=$1
dir=$2
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
porta=${ZIDURIV_PG_PORTA:-55432}
# The server user may not enter the caller's directory (a private temporary
# clone, for one): work from the root, DIR is absolute.
cd /
if [ "$(id -u)" -eq 0 ]; then
  como() { runuser -u postgres -- "$@"; }
else
  como() { "$@"; }
fi
case "$acao" in
inicia)
  mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
  if [ ! -f "$dir/dados/PG_VERSION" ]; then
    como "$bindir/initdb" -D "$dir/dados" -U postgres -A trust -E UTF8 --no-locale >"$dir/initdb.log" 2>&1
  fi
  # Another cluster may hold the port: try the next ones.
  fim=$((porta + 20))
  while [ "$porta" -lt "$fim" ]; do
    if como "$bindir/pg_ctl" -D "$dir/dados" -l "$dir/pg.log" -w -t 30 \
      -o "-c listen_addresses=127.0.0.1 -p $porta -k $dir -c fsync=off" start >/dev/null 2>&1; then
      echo "host=127.0.0.1 port=$porta user=postgres dbname=postgres"
      exit 0
    fi
    porta=$((porta + 1))
  done
  exit 1
  ;;
para)
  [ -f "$dir/dados/postmaster.pid" ] && como "$bindir/pg_ctl" -D "$dir/dados" -m fast stop >/dev/null || true
  ;;
esac
