#!/usr/bin/env bash
# Time from starting the real MVsetup to its main window being viewable on an X server (an Xvfb of
# its own), with a field list of FIELDS fields, optionally padded with PAD_MB megabytes of a section
# the program does not use. Beside it, in turns within the same run, the floor: a minimal Qt window
# that shows the same list (startup_floor). Prints each run and, for each program, the minimum,
# median and maximum in milliseconds, and MVsetup's median as a multiple of the floor's.
#
#   bench/startup.sh [FIELDS] [PAD_MB] [RUNS]      e.g. bench/startup.sh 10000 0 15
#                                                        bench/startup.sh 3 50 5
# BUILD_DIR (default build/) names the build whose MVsetup and floor are timed; the floor is built
# with the benchmarks (MV_BENCH). BASELINE, the path of another MVsetup (an older build's), is
# timed in the same turns, so that a change is measured before and after in one run. It needs cc
# and libxcb's headers for its stop watch (bench/map_wait.c).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}
fields=${1:-10000}
pad_mb=${2:-0}
runs=${3:-10}

command -v cc >/dev/null || { echo "startup.sh needs cc and libxcb's headers" >&2; exit 1; }
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

cc -O2 -o "$work/map_wait" "$root/bench/map_wait.c" -lxcb
floor=$build/bench/startup_floor
[ -x "$floor" ] || { echo "startup.sh needs $floor: build with -DMV_BENCH=ON" >&2; exit 1; }
# Each program in a folder of its own, beside its own copy of the list.
programs=(MVsetup floor)
mkdir "$work/MVsetup" "$work/floor"
cp "$build/MVsetup" "$work/MVsetup/MVsetup"
cp "$floor" "$work/floor/floor"
if [ -n "${BASELINE:-}" ]; then
  programs+=(baseline)
  mkdir "$work/baseline"
  cp "$BASELINE" "$work/baseline/baseline"
fi
# Names with Czech letters and programs with arguments, in Windows-1250 with CR LF, as MVsetup
# writes them.
python3 - "$work/MVsetup/MV.pol" "$fields" "$pad_mb" <<'PY'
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
for program in "${programs[@]}"; do
  [ "$program" = MVsetup ] || cp "$work/MVsetup/MV.pol" "$work/$program/"
done

mkfifo "$work/ready"
# -noreset: a server that resets as each run's MVsetup leaves refuses the next one while it does.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/ready" >/dev/null 2>&1 &
xvfb_pid=$!
read -r display <"$work/ready"
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb

# Start-up time of one program in milliseconds: from its start to the moment the stop watch, which
# listens before the program starts, sees the main window mapped.
time_start() {
  local program=$1 start end pid waiter
  rm -f "$work/mapped"
  mkfifo "$work/mapped"
  "$work/map_wait" "Nastavení Mivok" >"$work/mapped" &
  waiter=$!
  exec 4<"$work/mapped"
  read -r _ <&4 || { echo "the stop watch could not listen to the X server" >&2; exit 1; }
  start=${EPOCHREALTIME/./}000
  "$work/$program/$program" >"$work/output" 2>&1 &
  pid=$!
  until read -r -t 1 end <&4; do
    kill -0 "$pid" 2>/dev/null || { echo "$program ended before its window showed:" >&2; cat "$work/output" >&2; exit 1; }
    kill -0 "$waiter" 2>/dev/null || { echo "the stop watch ended without a window" >&2; exit 1; }
  done
  exec 4<&-
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  wait "$waiter" 2>/dev/null || true
  echo $(((end - start) / 1000000))
}

declare -A times medians
for _ in $(seq "$runs"); do
  line="run:"
  for program in "${programs[@]}"; do
    ms=$(time_start "$program")
    times[$program]+=" $ms"
    line+=" $program $ms ms"
  done
  echo "$line"
done
echo "fields=$fields pad=${pad_mb}MB file=$(stat -c %s "$work/MVsetup/MV.pol") bytes"
for program in "${programs[@]}"; do
  sorted=($(printf '%s\n' ${times[$program]} | sort -n))
  medians[$program]=${sorted[$((${#sorted[@]} / 2))]}
  echo "$program: min=${sorted[0]} median=${medians[$program]} max=${sorted[-1]} ms"
done
for program in "${programs[@]}"; do
  [ "$program" = floor ] && continue
  echo "$program median / floor median = $(python3 -c "print(f'{${medians[$program]} / max(${medians[floor]}, 1):.2f}')")"
done
