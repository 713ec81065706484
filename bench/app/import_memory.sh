#!/bin/sh
# Peak memory of a batch import of one large picture into an embedded demo company: the
# program's peak resident size (GNU time's "Maximum resident set size") against the bound of
# the file's size plus 150 MB, and against the same import of a 1 KB file (the program's own
# base). Usage: bench/app/import_memory.sh [MEGABYTES] (300 by default); BUILD_DIR as for the
# build script.
set -e
cd "$(dirname "$0")/../.."
BUILD_DIR=${BUILD_DIR:-build}
MB=${1:-300}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export FIREBIRD_LOCK="$work/lock"
mkdir -p "$FIREBIRD_LOCK"
"$BUILD_DIR/tools/crear_demo" --destino "$work/demo" --articulos 20 --archivos 0 >/dev/null
export VELARIX_REGISTRO="$work/demo/registro/Velarix2021.conf" ISC_PASSWORD=x
program="$BUILD_DIR/app/impimagenes"
# Two articles without picture: one for the small file, one for the large.
codes=$("$program" faltantes --servidor "$work/demo/servidor" --cia 001 --usuario SYSDBA |
  sed -n '2,3p' | cut -f1)
small=$(echo "$codes" | sed -n 1p)
large=$(echo "$codes" | sed -n 2p)
mkdir "$work/pequena" "$work/grande"
head -c 1024 /dev/urandom >"$work/pequena/$small.jpg"
head -c $((MB * 1024 * 1024)) /dev/urandom >"$work/grande/$large.jpg"

peak() { # folder -> peak resident kilobytes of the import
  /usr/bin/time -v "$program" importar --servidor "$work/demo/servidor" --cia 001 \
    --usuario SYSDBA --carpeta "$1" --tipo jpg 2>"$work/time.txt" >"$work/out.txt" || {
    cat "$work/out.txt" "$work/time.txt" >&2
    exit 1
  }
  grep 'Maximum resident set size' "$work/time.txt" | awk '{print $NF}'
}
base=$(peak "$work/pequena")
big=$(peak "$work/grande")
grep -q "guardada" "$work/out.txt" || { echo "the large picture was not stored" >&2; exit 1; }
file_kb=$((MB * 1024))
bound_kb=$((file_kb + 150 * 1024))
echo "picture: $MB MB"
echo "peak RSS, 1 KB picture: $((base / 1024)) MB"
echo "peak RSS, $MB MB picture: $((big / 1024)) MB (file + $(((big - file_kb) / 1024)) MB)"
echo "bound (file + 150 MB): $((bound_kb / 1024)) MB; ratio peak/bound: $(awk "BEGIN{printf \"%.2f\", $big/$bound_kb}")"
echo "copies of the picture held at the peak, beyond the base: $(awk "BEGIN{printf \"%.2f\", ($big-$base)/$file_kb}")"
