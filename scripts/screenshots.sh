#!/usr/bin/env bash
# Takes the README's screenshots from the real program under an Xvfb of its own, into docs/:
# every window, reached by the same steps as the end-to-end tests (tests/e2e/).
# --windows takes them of the deployed Windows build (build-windows/Mivok, which
# scripts/windows-check.sh makes) under Wine, in a prefix of its own, into docs/windows/.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
mv_install "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

cmake -S "$ROOT_DIR" -B "$BUILD_DIR" -DBUILD_TESTING=ON >/dev/null
cmake --build "$BUILD_DIR" --target MVsetup mvscreenshots -j "$(nproc)"
if [ "${1:-}" != --windows ]; then
  "$BUILD_DIR/tests/e2e/mvscreenshots" "$ROOT_DIR/docs"
  exit 0
fi

mv_install "${WINE_PACKAGES[@]}"
folder=$ROOT_DIR/build-windows/Mivok
if [ ! -f "$folder/MVsetup.exe" ]; then
  echo "screenshots: no $folder/MVsetup.exe; scripts/windows-check.sh makes it" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
mv_wine_prefix "$work"
mkdir -p "$ROOT_DIR/docs/windows"
"$BUILD_DIR/tests/e2e/mvscreenshots" "$ROOT_DIR/docs/windows" "$folder"
