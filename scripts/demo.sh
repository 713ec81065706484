#!/bin/sh
# Installs what is needed, builds, creates the demo installation under ./demo when it is
# missing and starts the program against it (embedded database, no server needed).
set -e
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
DEMO=$(pwd)/demo
# The embedded engine keeps its lock files here (the builder opens the database embedded too).
export FIREBIRD_LOCK=${FIREBIRD_LOCK:-$DEMO/lock}
mkdir -p "$FIREBIRD_LOCK"
if [ ! -f "$DEMO/instalacion/SERVIDORES.cfg" ]; then
  build/tools/crear_demo --destino "$DEMO"
fi
export VELARIX_REGISTRO="$DEMO/registro/Velarix2021.conf"
exec build/app/impimagenes "$@"
