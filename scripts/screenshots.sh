#!/usr/bin/env bash
# Takes the README's screenshots from the real program under an Xvfb of its own, into docs/:
# every window, reached by the same steps as the end-to-end tests (tests/e2e/).
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
mv_install "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

cmake -S "$ROOT_DIR" -B "$BUILD_DIR" -DBUILD_TESTING=ON >/dev/null
cmake --build "$BUILD_DIR" --target MVsetup mvscreenshots -j "$(nproc)"
"$BUILD_DIR/tests/e2e/mvscreenshots" "$ROOT_DIR/docs"
