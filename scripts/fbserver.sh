#!/bin/bash
# Starts or stops the Firebird server used by the client/server tests (127.0.0.1:3050).
# Databases the tests open through it live under /var/tmp/impimagenes-fb (writable by the
# server's user); SYSDBA's password there is "masterkey".
set -e
PASSWORD=masterkey
listening() { ss -ltn 2>/dev/null | grep -q '127.0.0.1:3050 '; }
case "$1" in
start)
  if ! listening; then
    # SYSDBA gets the password the tests use (needed when the package was installed unseeded).
    # Embedded, with a lock folder of its own: the server's default one must be left for the
    # server's user to create.
    lock=$(mktemp -d /tmp/impimagenes-fbsetup.XXXXXX)
    echo "create or alter user SYSDBA password '$PASSWORD' using plugin Srp;" \
      | FIREBIRD_LOCK=$lock isql-fb -q -user SYSDBA /var/lib/firebird/3.0/system/security3.fdb \
        >/dev/null 2>&1 || true
    rm -rf "$lock"
    # The server runs as its own user: a FIREBIRD_LOCK of the caller's (a private folder) is
    # one it cannot use, and it dies at start.
    env -u FIREBIRD_LOCK /etc/init.d/firebird3.0 start >/dev/null 2>&1 || true
    for _ in $(seq 1 50); do listening && break; sleep 0.2; done
    if ! listening; then
      echo "El servidor Firebird no arrancó en 127.0.0.1:3050." >&2
      tail -n 5 /var/log/firebird/firebird3.0.log >&2 2>/dev/null || true
      exit 1
    fi
  fi
  mkdir -p /var/tmp/impimagenes-fb && chown firebird:firebird /var/tmp/impimagenes-fb
  ;;
stop)
  # Killing the server alone makes the guardian restart it: stop the guardian, found as the
  # parent of the server whose pid the pid file holds.
  PIDFILE=/run/firebird3.0/firebird.pid
  if [ -f "$PIDFILE" ]; then
    server=$(cat "$PIDFILE")
    guard=$(ps -o ppid= -p "$server" 2>/dev/null | tr -d ' ')
    if [ -n "$guard" ] && [ "$(ps -o comm= -p "$guard" 2>/dev/null)" = fbguard ]; then
      kill "$guard" 2>/dev/null || true
    fi
  fi
  for _ in $(seq 1 50); do listening || break; sleep 0.2; done
  ;;
*)
  echo "uso: $0 start|stop" >&2; exit 2 ;;
esac
