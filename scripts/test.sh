#!/usr/bin/env bash
# Builds everything in build/ and runs every test; the exit code is the tests' verdict.
# SANITIZE=1 runs the tests in an AddressSanitizer/UBSan build (build-asan/) instead;
# SANITIZE=both runs the plain build and then the sanitizer build.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

# Tests that need a real X server find it in $MV_TEST_DISPLAY; the rest run offscreen.
xvfb_pid=
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
for n in $(seq 91 120); do
  [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  if kill -0 "$xvfb_pid" 2>/dev/null; then export MV_TEST_DISPLAY=":$n"; break; fi
  xvfb_pid=
done

run_suite() {  # run_suite <build dir> [cmake args...]
  local dir=$1
  shift
  mv_build "$dir" "$@"
  (cd "$dir" && ctest --output-on-failure -j "$(nproc)")
}

case "${SANITIZE:-0}" in
  0) run_suite "$BUILD_DIR" ;;
  1) run_suite "$ROOT_DIR/build-asan" -DMV_SANITIZE=ON -DMV_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug ;;
  both)
    run_suite "$BUILD_DIR"
    run_suite "$ROOT_DIR/build-asan" -DMV_SANITIZE=ON -DMV_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug ;;
  *) echo "SANITIZE must be 0, 1 or both" >&2; exit 2 ;;
esac
