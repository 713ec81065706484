#!/bin/sh
# Installs what is needed, builds, starts a Firebird server on 127.0.0.1 for the client/server
# cases and runs the whole test suite. Nothing is skipped: a case whose server or program is
# missing fails.
set -e
cd "$(dirname "$0")/.."
ROOT=$(pwd)
scripts/setup.sh
scripts/build.sh
# The server first, with its own environment: a FIREBIRD_LOCK of this run's is a folder the
# server's user cannot use. When it does not come up, this run fails here. A server that was
# already running belongs to someone else and stays; only one started here is stopped.
started=
if ! ss -ltn 2>/dev/null | grep -q '127.0.0.1:3050 '; then
  started=yes
  trap '"$ROOT/scripts/fbserver.sh" stop' EXIT
fi
env -u FIREBIRD_LOCK "$ROOT/scripts/fbserver.sh" start
export QT_QPA_PLATFORM=offscreen
export QTEST_FUNCTION_TIMEOUT=60000
export FIREBIRD_LOCK=${FIREBIRD_LOCK:-$(mktemp -d /tmp/impimagenes-lock.XXXXXX)}
# The client/server cases run against this server, and fail rather than skip without it.
export FB_SERVER=127.0.0.1
# ---- Print queue (CUPS) for the print window tests; stopped when this script ends, only if
# ---- started here.
"$ROOT/scripts/cups.sh" start $$
# ----
cd "${BUILD_DIR:-build}"
log=$(mktemp /tmp/impimagenes-ctest.XXXXXX)
trap 'rm -f "$log" "$log.rc"; [ -z "$started" ] || "$ROOT/scripts/fbserver.sh" stop' EXIT
{
  rc=0
  ctest --output-on-failure -j2 --timeout 600 || rc=$?
  echo $rc >"$log.rc"
} 2>&1 | tee "$log"
status=$(cat "$log.rc")
# A skipped test hides a missing dependency: the run fails with it.
if grep -q '(Skipped)' "$log"; then
  echo "Hay pruebas omitidas: la ejecución falla." >&2
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
