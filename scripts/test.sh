#!/bin/sh
# Installs what is needed, checks the tree's formatting and wording, builds (warnings are
# errors), starts a Firebird server on 127.0.0.1 for the client/server cases and runs the whole
# test suite.
set -e
cd "$(dirname "$0")/.."
ROOT=$(pwd)
scripts/setup.sh
scripts/check_tree.sh
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
export QTEST_FUNCTION_TIMEOUT=60000
export FIREBIRD_LOCK=${FIREBIRD_LOCK:-$(mktemp -d /tmp/impimagenes-lock.XXXXXX)}
# Stop the server afterwards only when this run started it.
if ! ss -ltn 2>/dev/null | grep -q '127.0.0.1:3050 '; then
  "$ROOT/scripts/fbserver.sh" start
  trap '"$ROOT/scripts/fbserver.sh" stop' EXIT
fi
export FB_SERVER=127.0.0.1
cd "${BUILD_DIR:-build}"
ctest --output-on-failure -j2 --timeout 600
