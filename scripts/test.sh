#!/usr/bin/env bash
# Builds everything in build/ and runs every test; the exit code is the tests' verdict.
# SANITIZE=1 runs the tests in an AddressSanitizer/UBSan build (build-asan/) instead;
# SANITIZE=both runs the plain build and then the sanitizer build.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
mv_install "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

# Tests that need a real X server find it in $MV_TEST_DISPLAY; the rest run offscreen. Xvfb picks
# a free display itself and writes its number once it takes connections. -noreset: between two
# tests the server would otherwise reset as its last client leaves, and refuse the next test's
# connection while it does.
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
mkfifo "$work/ready"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/ready" >/dev/null 2>&1 &
xvfb_pid=$!
display=
read -r -t 60 display <"$work/ready" || true
if [ -n "$display" ]; then
  export MV_TEST_DISPLAY=":$display"
else
  # run-on-x11.sh tries once more for each X test, and says so when that fails too.
  echo "test.sh: Xvfb did not start" >&2
fi

run_suite() {  # run_suite <build dir> [cmake args...]
  local dir=$1
  shift
  mv_build "$dir" -DBUILD_TESTING=ON "$@"
  (cd "$dir" && ctest --output-on-failure -j "$(nproc)")
}

case "${SANITIZE:-0}" in
  0) run_suite "$BUILD_DIR" -DMV_BENCH=ON ;;
  1) run_suite "$ROOT_DIR/build-asan" -DMV_SANITIZE=ON -DMV_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug ;;
  both)
    run_suite "$BUILD_DIR" -DMV_BENCH=ON
    run_suite "$ROOT_DIR/build-asan" -DMV_SANITIZE=ON -DMV_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug ;;
  *) echo "SANITIZE must be 0, 1 or both" >&2; exit 2 ;;
esac
# The Windows build, once whatever the sanitizer choice: it builds with MinGW, and only its profile
# writer comes from a Linux build.
if [ "${SANITIZE:-0}" = 1 ]; then
  bash "$ROOT_DIR/scripts/windows-check.sh" "$ROOT_DIR/build-asan"
else
  bash "$ROOT_DIR/scripts/windows-check.sh" "$BUILD_DIR"
fi
