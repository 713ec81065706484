#!/bin/sh
# Installs every Debian package the build, the demo and the tests need (run as root).
set -e
PACKAGES="cmake ninja-build g++ pkg-config qt6-base-dev fonts-liberation \
  libfbclient2 firebird3.0-server-core firebird-dev firebird3.0-utils firebird3.0-server \
  libgtest-dev libgmock-dev xvfb xauth iproute2 procps \
  libreoffice-calc-nogui libreoffice-writer-nogui poppler-utils clang-format git"
# ---- Print queue for the print window tests (scripts/cups.sh)
PACKAGES="$PACKAGES cups-daemon cups-client printer-driver-cups-pdf"
# ---- Faces with PostScript outlines for the PDF writer's tests
PACKAGES="$PACKAGES fonts-urw-base35"
# ----
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  export DEBIAN_FRONTEND=noninteractive
  # The server package asks for the SYSDBA password on first install; the tests use this one.
  echo "firebird3.0-server shared/firebird/sysdba_password/first_install password masterkey" \
    | debconf-set-selections
  apt-get update -qq
  apt-get install -y -qq $missing
fi
