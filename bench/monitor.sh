#!/usr/bin/env bash
# What the real MV costs while it watches and nothing happens: started from a copy in a temporary
# folder on an Xvfb of its own, with FIELDS fields, polling every KONTROLA ms, the pointer resting
# outside every field for SECONDS. Prints the CPU it used in that time (user + system, from
# /proc/<pid>/stat) as a share of one core, and its resident and peak memory (VmRSS, VmHWM).
#
#   bench/monitor.sh [FIELDS] [KONTROLA] [SECONDS]      e.g. bench/monitor.sh 1000 50 10
# BUILD_DIR (default build/) names the build whose MV is measured; it needs xdotool.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}
fields=${1:-1000}
kontrola=${2:-50}
seconds=${3:-10}

command -v xdotool >/dev/null || { echo "monitor.sh needs xdotool" >&2; exit 1; }
work=$(mktemp -d)
xvfb_pid=
mv_pid=
cleanup() {
  [ -n "$mv_pid" ] && kill "$mv_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

cp "$build/MV" "$work/"
mkdir -m 700 "$work/run"
# Fields of 20 x 20 pixels spread over the upper part of the screen, in Windows-1250 with CR LF
# as MVsetup writes them; the pointer rests below them all.
python3 - "$work" "$fields" "$kontrola" <<'PY'
import sys
work, fields, kontrola = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
lines = ["[pole]", "pocet=%d" % fields]
lines += ["%d=Pole č. %d" % (i, i) for i in range(1, fields + 1)]
for i in range(1, fields + 1):
    lines += ["[Pole č. %d]" % i, "program=/usr/bin/true --pole %d" % i, "color=255",
              "x=%d" % (i * 23 % 1900), "y=%d" % (i * 37 % 800), "s=20", "v=20"]
open(work + "/MV.pol", "wb").write(("\r\n".join(lines) + "\r\n").encode("cp1250"))
dat = ["[nastaveni]", "autostart=0", "kontrola=%d" % kontrola, "cas=1", "key=1", "pocas=500",
       "spustit=24698", "stop=24696", "start=24697", "zavrit=24699"]
open(work + "/MV.dat", "wb").write(("\r\n".join(dat) + "\r\n").encode("ascii"))
PY

mkfifo "$work/ready"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/ready" >/dev/null 2>&1 &
xvfb_pid=$!
read -r display <"$work/ready"
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/run"
unset WAYLAND_DISPLAY XDG_SESSION_TYPE
# -noreset above: otherwise the server resets when xdotool, its only client, leaves, and the
# pointer goes back to the middle of the screen.
xdotool mousemove 960 1000

"$work/MV" &
mv_pid=$!
ticks() {  # utime + stime of the monitor, in clock ticks
  local stat
  stat=$(cat "/proc/$mv_pid/stat")
  stat=${stat##*) }  # the fields after the program's name, which may hold blanks
  read -r -a f <<<"$stat"
  echo $((f[11] + f[12]))
}
# Start-up (reading the files, the first connection to the X server) is not what it costs idle.
sleep 2
kill -0 "$mv_pid" || { echo "MV ended at start" >&2; exit 1; }
hz=$(getconf CLK_TCK)
t0=$(ticks)
s0=$(date +%s%N)
sleep "$seconds"
t1=$(ticks)
s1=$(date +%s%N)
kill -0 "$mv_pid" || { echo "MV ended while measured" >&2; exit 1; }
awk -v t=$((t1 - t0)) -v hz="$hz" -v ns=$((s1 - s0)) -v fields="$fields" -v k="$kontrola" \
  'BEGIN { printf "MV idle, %d fields, kontrola=%d ms: CPU %.2f %% of one core over %.1f s\n",
           fields, k, 100 * t / hz / (ns / 1e9), ns / 1e9 }'
grep -E '^(VmRSS|VmHWM)' "/proc/$mv_pid/status"
