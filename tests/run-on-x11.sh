#!/usr/bin/env bash
# Runs one test program on a real X server: the one that scripts/test.sh started, named in
# MV_TEST_DISPLAY, or else an Xvfb of its own that lives as long as the program runs.
set -euo pipefail

# Under LeakSanitizer: what the X11 side of Qt keeps to the end is not the program's.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(cd "$(dirname "$0")" && pwd)/lsan-x11.supp"

if [ -n "${MV_TEST_DISPLAY:-}" ]; then
  export DISPLAY=$MV_TEST_DISPLAY
  exec "$@"
fi

command -v Xvfb >/dev/null || { echo "run-on-x11.sh: Xvfb is not installed" >&2; exit 1; }
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number once it takes connections.
mkfifo "$work/ready"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/ready" >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 60 display <"$work/ready" || true
[ -n "${display:-}" ] || { echo "run-on-x11.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"
"$@"
