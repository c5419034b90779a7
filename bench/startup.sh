#!/usr/bin/env bash
# Time from starting the real MVsetup to its main window being viewable on an X server (an Xvfb of
# its own), with a field list of FIELDS fields, optionally padded with PAD_MB megabytes of a section
# the program does not use. Prints each run and the minimum, median and maximum in milliseconds.
#
#   bench/startup.sh [FIELDS] [PAD_MB] [RUNS]      e.g. bench/startup.sh 10000 0 15
#                                                        bench/startup.sh 3 50 5
# BUILD_DIR (default build/) names the build whose MVsetup is timed; it needs xwininfo (x11-utils).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}
fields=${1:-10000}
pad_mb=${2:-0}
runs=${3:-10}

command -v xwininfo >/dev/null || { echo "startup.sh needs xwininfo (x11-utils)" >&2; exit 1; }
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

cp "$build/MVsetup" "$work/"
# Names with Czech letters and programs with arguments, in Windows-1250 with CR LF, as MVsetup
# writes them.
python3 - "$work/MV.pol" "$fields" "$pad_mb" <<'PY'
import sys
path, fields, pad_mb = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
lines = ["[pole]", "pocet=%d" % fields]
lines += ["%d=Pole č. %d – žluťoučký" % (i, i) for i in range(1, fields + 1)]
for i in range(1, fields + 1):
    lines += ["[Pole č. %d – žluťoučký]" % i, "program=/usr/bin/program%d --volba %d" % (i, i),
              "color=%d" % (i * 4099 % 16777216), "x=%d" % (i % 1900), "y=%d" % (i % 1000),
              "s=20", "v=20"]
text = "\r\n".join(lines) + "\r\n"
if pad_mb:
    text += "[nepouzita]\r\n"
    line = "klic=" + "v" * 90 + "\r\n"
    text += line * (pad_mb * 1024 * 1024 // len(line))
open(path, "wb").write(text.encode("cp1250"))
PY

mkfifo "$work/ready"
# -noreset: a server that resets as each run's MVsetup leaves refuses the next one while it does.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/ready" >/dev/null 2>&1 &
xvfb_pid=$!
read -r display <"$work/ready"
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb

times=()
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  "$work/MVsetup" >"$work/output" 2>&1 &
  pid=$!
  until xwininfo -name "Nastavení Mivok" 2>/dev/null | grep -q IsViewable; do
    kill -0 "$pid" 2>/dev/null || { echo "MVsetup ended before its window showed:" >&2; cat "$work/output" >&2; exit 1; }
  done
  end=$(date +%s%N)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  times+=($(((end - start) / 1000000)))
  echo "run: ${times[-1]} ms"
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "fields=$fields pad=${pad_mb}MB file=$(stat -c %s "$work/MV.pol") bytes" \
  "min=${sorted[0]} median=${sorted[$((${#sorted[@]} / 2))]} max=${sorted[-1]} ms"
