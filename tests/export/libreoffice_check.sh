#!/bin/sh
# Saves a small list in the five file types, opens each file the way LibreOffice opens it on a
# double click and compares what it shows, row by row, with the list (esperado.txt):
#   .xls        Calc, read back as text;
#   .csv        Calc, with the import choices the file needs (";" and Windows-1252), which
#               LibreOffice asks for on every opening of a CSV file;
#   .htm, .rtf  Writer, whose plain-text rendering has one line per table cell;
#   .txt        Writer, told the file's encoding: plain text declares none, and LibreOffice
#               takes the system's (the ANSI code page on Windows, UTF-8 here).
# The RTF is also laid out on a page and rasterised: the table must not be a dark block (cell
# shading drawn over the text). LibreOffice and poppler-utils are installed by scripts/setup.sh;
# when one is missing the check fails.
#   libreoffice_check.sh PATH/TO/export_sample
set -u
SAMPLE=${1:?path of export_sample}
SOFFICE=$(command -v soffice || command -v libreoffice || true)
for tool in "$SOFFICE" pdftoppm; do
  if [ -z "$tool" ] || ! command -v "$tool" >/dev/null; then
    echo "FALLO: falta LibreOffice o poppler-utils (scripts/setup.sh los instala)"
    exit 1
  fi
done
WORK=$(mktemp -d /tmp/export-lo.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
"$SAMPLE" "$WORK" || { echo "FALLO: export_sample no escribió la lista"; exit 1; }
NAME="$WORK/Articulossinfoto"
OUT="$WORK/out"
mkdir -p "$OUT"
export HOME="$WORK/home" # a private LibreOffice profile

# convert OUTDIR TARGET [--infilter=...] FILE
convert() {
  dir=$1 target=$2
  shift 2
  timeout 120 "$SOFFICE" --headless --convert-to "$target" --outdir "$dir" "$@" >/dev/null 2>&1
}
# Calc back to text: TAB between cells, no quoting, UTF-8.
convert "$OUT/xls" 'csv:Text - txt - csv (StarCalc):9,,76' "$NAME.xls"
convert "$OUT/csv" 'csv:Text - txt - csv (StarCalc):9,,76' \
  '--infilter=Text - txt - csv (StarCalc):59,34,1' "$NAME.csv"
# Writer: no input filter, so each file goes where a double click takes it.
convert "$OUT/htm" 'txt:Text (encoded):UTF8' "$NAME.htm"
convert "$OUT/rtf" 'txt:Text (encoded):UTF8' "$NAME.rtf"
convert "$OUT/rtf" pdf "$NAME.rtf"
convert "$OUT/txt" 'txt:Text (encoded):UTF8' '--infilter=Text (encoded):MS_1252' "$NAME.txt"

columns=$(head -n 1 "$WORK/esperado.txt" | awk -F '\t' '{ print NF }')
# The rows LibreOffice shows, cells joined by TAB, from a spreadsheet's or a plain text's
# rendering (one row per line) or a document's (one cell per line; the closing empty line
# dropped). Writer starts its text with a byte-order mark.
rows_of() { # kind file
  case $1 in
  sheet) sed '1s/^\xEF\xBB\xBF//; s/\r$//' "$2" ;;
  document)
    sed '1s/^\xEF\xBB\xBF//; s/\r$//' "$2" | awk -v n="$columns" '
      { lines[NR] = $0 }
      END {
        last = NR
        while (last > 0 && lines[last] == "") last--
        for (i = 1; i <= last; i++) printf "%s%s", lines[i], (i % n == 0 || i == last) ? "\n" : "\t"
      }' ;;
  esac
}

status=0
check() { # format kind file
  if [ ! -s "$3" ]; then
    echo "FALLO $1: LibreOffice no produjo nada"
    status=1
    return
  fi
  rows_of "$2" "$3" >"$OUT/$1.rows"
  if diff -u "$WORK/esperado.txt" "$OUT/$1.rows" >"$OUT/$1.diff"; then
    echo "ok $1"
  else
    echo "FALLO $1: las filas no coinciden con la lista"
    sed 's/^/    /' "$OUT/$1.diff"
    status=1
  fi
}
check xls sheet "$OUT/xls/Articulossinfoto.csv"
check csv sheet "$OUT/csv/Articulossinfoto.csv"
check htm document "$OUT/htm/Articulossinfoto.txt"
check rtf document "$OUT/rtf/Articulossinfoto.txt"
check txt sheet "$OUT/txt/Articulossinfoto.txt"

# The RTF page: of the pixels that are not white, the dark ones are text and lines; a table
# drawn as solid blocks makes nearly all of them dark.
if pdftoppm -r 50 -gray -f 1 -l 1 "$OUT/rtf/Articulossinfoto.pdf" "$OUT/page" 2>/dev/null; then
  page=$(ls "$OUT"/page*.pgm | head -n 1)
  set -- $(sed -n 2p "$page")
  share=$(tail -c $(($1 * $2)) "$page" | od -An -v -tu1 -w"$1" | awk '
    { for (i = 1; i <= NF; i++) if ($i < 250) { ink++; if ($i < 96) dark++ } }
    END { printf "%d", ink ? 100 * dark / ink : 100 }')
  if [ "$share" -le 70 ]; then
    echo "ok rtf en página (oscuro: $share % de lo dibujado)"
  else
    echo "FALLO rtf en página: la tabla es un bloque oscuro ($share % de lo dibujado)"
    status=1
  fi
else
  echo "FALLO rtf en página: LibreOffice no produjo el PDF"
  status=1
fi
exit $status
