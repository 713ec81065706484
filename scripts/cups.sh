#!/bin/sh
# The printer the print tests print to: a CUPS scheduler and a PDF queue whose files the tests
# read back.
#   cups.sh start [PID]  start cupsd unless one runs, make the queue; with PID, stop the
#                        scheduler again once that process has ended (only if started here)
#   cups.sh stop         stop the scheduler if this script started it
# Queue and output folder match the defaults in tests/printwindow/CMakeLists.txt.
set -e
QUEUE=${IMPIMAGENES_PRINT_QUEUE:-impimagenes-pdf}
OUT=${IMPIMAGENES_PRINT_OUT:-/var/spool/impimagenes-pdf}
PIDFILE=/run/impimagenes-cupsd.pid
PPD=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd

running() { lpstat -r 2>/dev/null | grep -q "is running"; }

case "$1" in
start)
  if ! running; then
    # Foreground mode in the background: its pid is the one to stop, nothing else.
    cupsd -f >/dev/null 2>&1 &
    echo $! > "$PIDFILE"
    i=0
    until running; do
      i=$((i + 1))
      [ $i -gt 100 ] && { echo "cupsd did not start" >&2; exit 1; }
      sleep 0.1
    done
    if [ -n "$2" ]; then
      owner=$2
      cupsd_pid=$(cat "$PIDFILE")
      ( while kill -0 "$owner" 2>/dev/null; do sleep 1; done
        kill "$cupsd_pid" 2>/dev/null; rm -f "$PIDFILE" ) >/dev/null 2>&1 &
    fi
  fi
  # A queue URI cups-pdf:/NAME reads /etc/cups/cups-pdf-NAME.conf: our own output folder, with
  # the job number in each file name.
  mkdir -p "$OUT"
  chmod 1777 "$OUT"
  printf 'Out %s\nLabel 1\n' "$OUT" > /etc/cups/cups-pdf-impimagenes.conf
  if ! lpstat -p "$QUEUE" >/dev/null 2>&1; then
    lpadmin -p "$QUEUE" -v cups-pdf:/impimagenes -E -P "$PPD" 2>/dev/null
  fi
  # The queue turns the PDF it receives into PostScript for cups-pdf: through pdftocairo the
  # fonts keep their text, so pdftotext reads the printed file (Ghostscript's way makes Type 3
  # fonts whose text is lost).
  lpadmin -p "$QUEUE" -o pdftops-renderer-default=pdftocairo
  cupsenable "$QUEUE"
  cupsaccept "$QUEUE"
  # The platform's default printer is what the program uses first.
  lpstat -d 2>/dev/null | grep -q "system default destination:" || lpadmin -d "$QUEUE"
  ;;
stop)
  if [ -f "$PIDFILE" ]; then
    kill "$(cat "$PIDFILE")" 2>/dev/null || true
    rm -f "$PIDFILE"
  fi
  ;;
*)
  echo "usage: $0 start [PID] | stop" >&2
  exit 2
  ;;
esac
