#!/usr/bin/env bash
# What the real MV costs while nothing happens, and how soon after the pointer enters a field it
# starts the field's program, side by side in one run on one Xvfb of its own with two others: the
# polling floor (bench/poll_floor.c, the least a poller can do: one query of the pointer and a hit
# test every interval) and, where installed, xdotool's behave_screen_edge.
#
#   bench/monitor.sh
#
# Idle: each program runs IDLE_SECONDS (60) with the pointer resting outside every field; the
# figures are its CPU time over that span (user + system clock ticks from /proc/<pid>/stat, and
# as a share of one core), the times it woke up (voluntary context switches of all its threads)
# and its resident and peak memory (VmRSS, VmHWM). MV runs with 10, 1,000 and 10,000 fields at
# kontrola=500, and with 1,000 at kontrola=1; the floor with 1,000 fields at 500 ms.
# Dwell: the pointer enters a field ENTRIES (20) times, moved through XTest as a mouse moves it,
# at a random moment against any polling; each latency runs from the move to the time stamp the
# field's program writes (bench/stamp.c, compiled, which starts in about a millisecond). MV at
# pocas=500 with kontrola=10, 500 and 2000; behave_screen_edge at --delay 500; beside them, what
# starting the stamping program alone takes. Median and maximum.
#
# MV (default BUILD_DIR/MV, BUILD_DIR default build/) names the program measured, so that an older
# build can be measured in the same way. MV_BEFORE names an older build to measure beside it in the
# same run: its idle rows come right after MV's at each number of fields, and its dwell rows right
# after MV's at each kontrola, on the same machine at the same load. Needs Xvfb, xdotool, cc and
# libxcb's headers, python3.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}
mv_program=${MV:-$build/MV}
mv_before=${MV_BEFORE:-}
idle_seconds=${IDLE_SECONDS:-60}
entries=${ENTRIES:-20}

for tool in Xvfb xdotool cc python3; do
  command -v "$tool" >/dev/null || { echo "monitor.sh needs $tool" >&2; exit 1; }
done
work=$(mktemp -d)
xvfb_pid=
running=()
cleanup() {
  local pid
  for pid in "${running[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

cc -O2 -o "$work/poll_floor" "$root/bench/poll_floor.c" -lxcb
cc -O2 -o "$work/stamp" "$root/bench/stamp.c"

mkfifo "$work/ready"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/ready" >/dev/null 2>&1 &
xvfb_pid=$!
read -r display <"$work/ready"
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY XDG_SESSION_TYPE DBUS_SESSION_BUS_ADDRESS

# The pointer as a mouse moves it (XTest), which the X server reports as motion; a warp
# (xdotool mousemove) is reported to no one.
pointer() {
  python3 - "$@" <<'PY'
import ctypes, sys
x11, xtest = ctypes.CDLL("libX11.so.6"), ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
display = ctypes.c_void_p(x11.XOpenDisplay(None))
xtest.XTestFakeMotionEvent(display, 0, int(sys.argv[1]), int(sys.argv[2]), 0)
x11.XFlush(display)
x11.XCloseDisplay(display)
PY
}

# put_files DIR FIELDS KONTROLA STAMPED: MV.pol with FIELDS fields of 20 x 20 pixels over the
# upper part of the screen (as the floor lays them), in Windows-1250 with CR LF as MVsetup writes
# them, and MV.dat with the dwell trigger at pocas=500. STAMPED=1 puts one more field, newest, at
# 100,100 of 200 x 200, whose program writes the time into DIR/stamps.
put_files() {
  python3 - "$@" <<'PY'
import sys
folder, fields, kontrola, stamped = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4] == "1"
names = ["Pole č. %d" % i for i in range(1, fields + 1)]
sections = []
for i in range(1, fields + 1):
    sections += ["[Pole č. %d]" % i, "program=/usr/bin/true --pole %d" % i, "color=255",
                 "x=%d" % (i * 23 % 1900), "y=%d" % (i * 37 % 800), "s=20", "v=20"]
if stamped:
    names.append("Razítko")
    sections += ["[Razítko]", "program=%s/stamp %s/stamps" % (folder, folder), "color=255",
                 "x=100", "y=100", "s=200", "v=200"]
lines = ["[pole]", "pocet=%d" % len(names)] + ["%d=%s" % (i + 1, n) for i, n in enumerate(names)]
open(folder + "/MV.pol", "wb").write(("\r\n".join(lines + sections) + "\r\n").encode("cp1250"))
dat = ["[nastaveni]", "autostart=0", "kontrola=%d" % kontrola, "cas=1", "key=0", "pocas=500",
       "spustit=0", "stop=24696", "start=24697", "zavrit=24699"]
open(folder + "/MV.dat", "wb").write(("\r\n".join(dat) + "\r\n").encode("ascii"))
PY
}

# start_mv NAME FIELDS KONTROLA STAMPED [PROGRAM]: a copy of MV (or PROGRAM) in a folder of its
# own; sets mv_pid.
start_mv() {
  local dir="$work/$1"
  mkdir -p "$dir/run"
  chmod 700 "$dir/run"
  cp "${5:-$mv_program}" "$dir/MV"
  cp "$work/stamp" "$dir/stamp"
  put_files "$dir" "$2" "$3" "$4"
  XDG_RUNTIME_DIR="$dir/run" "$dir/MV" 2>"$dir/log" &
  mv_pid=$!
  running+=("$mv_pid")
}

ticks() {  # utime + stime of the process, in clock ticks
  local stat
  stat=$(cat "/proc/$1/stat")
  stat=${stat##*) }  # the fields after the program's name, which may hold blanks
  read -r -a f <<<"$stat"
  echo $((f[11] + f[12]))
}

wakeups() {  # voluntary context switches of all its threads
  cat /proc/"$1"/task/*/status | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n }'
}

# idle LABEL PID: the cost of the process while the pointer rests.
idle() {
  local label=$1 pid=$2 t0 w0 s0 t1 w1 s1
  # Start-up (reading the files, the first connection to the X server) is not what it costs idle.
  sleep 2
  kill -0 "$pid" || { echo "$label ended at start" >&2; exit 1; }
  t0=$(ticks "$pid") w0=$(wakeups "$pid") s0=$(date +%s%N)
  sleep "$idle_seconds"
  t1=$(ticks "$pid") w1=$(wakeups "$pid") s1=$(date +%s%N)
  kill -0 "$pid" || { echo "$label ended while measured" >&2; exit 1; }
  awk -v label="$label" -v t=$((t1 - t0)) -v w=$((w1 - w0)) -v hz="$(getconf CLK_TCK)" \
    -v ns=$((s1 - s0)) \
    -v rss="$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")" \
    -v hwm="$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status")" \
    'BEGIN { printf "%-44s %5d ticks %6.2f %% %7d wakeups  %6.1f MB  %6.1f MB peak\n",
             label, t, 100 * t / hz / (ns / 1e9), w, rss / 1024, hwm / 1024 }'
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

# dwell LABEL STAMPS INSIDE_X INSIDE_Y SETTLE_MS [COMMAND...]: ENTRIES entries into a field from
# outside every field; after each start the pointer leaves and stays out SETTLE_MS and a random
# part of it more, so that an entry falls at any moment of a polling interval. A COMMAND is
# started anew for each entry (behave_screen_edge ends once it has run its program).
dwell() {
  python3 - "$entries" "$@" <<'PY'
import ctypes, os, random, statistics, subprocess, sys, time
entries, label, stamps, x, y, settle = int(sys.argv[1]), sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6])
command = sys.argv[7:]
x11, xtest = ctypes.CDLL("libX11.so.6"), ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
display = ctypes.c_void_p(x11.XOpenDisplay(None))
def move(px, py):
    xtest.XTestFakeMotionEvent(display, 0, px, py, 0)
    x11.XFlush(display)
def count():
    try:
        return len(open(stamps).read().split())
    except FileNotFoundError:
        return 0
latencies = []
for _ in range(entries):
    move(960, 1000)
    watcher = subprocess.Popen(command) if command else None
    time.sleep((settle + random.uniform(0, settle)) / 1000)
    before = count()
    entered = time.time_ns()
    move(x, y)
    deadline = time.monotonic() + 30
    while count() == before:
        if time.monotonic() > deadline:
            sys.exit(label + ": no start within 30 s")
        time.sleep(0.002)
    latencies.append((int(open(stamps).read().split()[-1]) - entered) / 1e6)
    if watcher:
        watcher.kill()
        watcher.wait()
print("%-44s median %6.0f ms  max %6.0f ms  (min %.0f)" % (label, statistics.median(latencies), max(latencies), min(latencies)))
PY
}

pointer 960 1000
echo "MV: $mv_program"
[ -n "$mv_before" ] && echo "MV before: $mv_before"
echo "== idle, the pointer resting for $idle_seconds s"
for fields in 10 1000 10000; do
  start_mv "idle$fields" "$fields" 500 0
  idle "MV, $fields fields, kontrola=500" "$mv_pid"
  if [ -n "$mv_before" ]; then
    start_mv "idlebefore$fields" "$fields" 500 0 "$mv_before"
    idle "MV before, $fields fields, kontrola=500" "$mv_pid"
  fi
done
start_mv idle1 1000 1 0
idle "MV, 1000 fields, kontrola=1" "$mv_pid"
"$work/poll_floor" 1000 500 &
running+=($!)
idle "polling floor, 1000 fields, every 500 ms" "$!"
if command -v xdotool >/dev/null; then
  xdotool behave_screen_edge --delay 500 top-left exec true &
  running+=($!)
  idle "xdotool behave_screen_edge --delay 500" "$!"
fi

echo "== dwell, pocas=500, $entries entries"
# What starting the stamping program alone takes on this machine now, part of every figure below.
python3 - "$work" "$entries" <<'PY'
import statistics, subprocess, sys, time
work, entries = sys.argv[1], int(sys.argv[2])
latencies = []
for i in range(entries):
    started = time.time_ns()
    subprocess.run([work + "/stamp", work + "/floor-stamps"], check=True)
    latencies.append((int(open(work + "/floor-stamps").read().split()[-1]) - started) / 1e6)
    time.sleep(0.1)
print("%-44s median %6.0f ms  max %6.0f ms  (min %.0f)" % ("starting the stamping program alone", statistics.median(latencies), max(latencies), min(latencies)))
PY
for kontrola in 10 500 2000; do
  for which in MV ${mv_before:+before}; do
    program=$mv_program label="MV, kontrola=$kontrola"
    if [ "$which" = before ]; then program=$mv_before label="MV before, kontrola=$kontrola"; fi
    start_mv "dwell$which$kontrola" 0 "$kontrola" 1 "$program"
    sleep 2
    dwell "$label" "$work/dwell$which$kontrola/stamps" 150 150 $((kontrola + 100))
    kill "$mv_pid"
    wait "$mv_pid" 2>/dev/null || true
  done
done
if command -v xdotool >/dev/null; then
  dwell "xdotool behave_screen_edge --delay 500" "$work/edge-stamps" 0 0 300 \
    xdotool behave_screen_edge --delay 500 top-left exec "$work/stamp" "$work/edge-stamps"
fi
