#!/bin/sh
# Opens the saved XLS, CSV, HTML and RTF of a small list in LibreOffice (headless), converts
# them to UTF-8 text and checks that every code and description came through with its accents.
# Exits 77 (skipped) when LibreOffice is not installed.
#   libreoffice_check.sh PATH/TO/export_sample
set -u
SAMPLE=${1:?path of export_sample}
SOFFICE=$(command -v soffice || command -v libreoffice || true)
if [ -z "$SOFFICE" ]; then
  echo "LibreOffice no est\303\241 instalado: comprobaci\303\263n omitida"
  exit 77
fi
WORK=$(mktemp -d /tmp/export-lo.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
"$SAMPLE" "$WORK" || { echo "export_sample failed"; exit 1; }
OUT="$WORK/out"
mkdir -p "$OUT"
export HOME="$WORK/home"   # a private LibreOffice profile
convert() { # input, target filter, [input filter]
  if [ $# -ge 3 ]; then
    "$SOFFICE" --headless --infilter="$3" --convert-to "$2" --outdir "$OUT/$(basename "$1")" "$1" >/dev/null 2>&1
  else
    "$SOFFICE" --headless --convert-to "$2" --outdir "$OUT/$(basename "$1")" "$1" >/dev/null 2>&1
  fi
}
# Spreadsheets back to CSV in UTF-8 (44 = comma, 34 = quote, 76 = UTF-8); the CSV is read as
# semicolon-separated Windows-1252 (59 = ';', 1 = Windows-1252).
convert "$WORK/Articulossinfoto.xls" 'csv:Text - txt - csv (StarCalc):44,34,76'
convert "$WORK/Articulossinfoto.csv" 'csv:Text - txt - csv (StarCalc):44,34,76' 'Text - txt - csv (StarCalc):59,34,1'
# Documents to plain UTF-8 text. The HTML carries no character-set declaration; a Windows
# reader takes the ANSI code page for it, LibreOffice on Linux takes UTF-8 and has no switch for
# it, so it gets a copy that declares what a Windows reader assumes.
sed 's|^<head>|<head><meta http-equiv="Content-Type" content="text/html; charset=windows-1252">|' \
  "$WORK/Articulossinfoto.htm" > "$WORK/Articulossinfoto-1252.htm"
mv "$WORK/Articulossinfoto-1252.htm" "$WORK/Articulossinfoto.htm"
convert "$WORK/Articulossinfoto.htm" 'txt:Text (encoded):UTF8'
convert "$WORK/Articulossinfoto.rtf" 'txt:Text (encoded):UTF8'
status=0
for f in xls csv htm rtf; do
  got=$(find "$OUT/Articulossinfoto.$f" -type f 2>/dev/null | head -n 1)
  if [ -z "$got" ]; then
    echo "FALLO $f: LibreOffice no produjo nada"
    status=1
    continue
  fi
  missing=0
  while IFS="$(printf '\t')" read -r code description; do
    for text in "$code" "$description"; do
      # The spreadsheets come back as CSV, where a double quote is doubled.
      case $f in xls|csv) text=$(printf '%s' "$text" | sed 's/"/""/g') ;; esac
      if ! grep -qF -- "$text" "$got"; then
        echo "FALLO $f: falta \"$text\""
        missing=1
      fi
    done
  done < "$WORK/esperado.txt"
  if [ $missing -eq 0 ]; then echo "ok $f"; else status=1; sed 's/^/    /' "$got"; fi
done
exit $status
