#!/bin/sh
# Installs the Debian packages the project builds, tests and runs with.
set -eu
PACOTES="build-essential cmake ninja-build clang libclang-rt-14-dev
 qt6-base-dev qt6-base-dev-tools libgl-dev
 libsqlite3-dev sqlite3 libpq-dev postgresql
 unixodbc-dev odbc-postgresql libsqliteodbc
 libgtest-dev libgmock-dev libbenchmark-dev
 fonts-liberation xvfb xauth"
falta=""
for p in $PACOTES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || falta="$falta $p"
done
[ -z "$falta" ] && exit 0
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $falta
