#!/usr/bin/env bash
# Builds MVsetup in build/, installs it into the user's Mivok folder (MIVOK_HOME, default
# ~/.local/share/mivok) with its menu entry, and starts that copy with the given arguments, so the
# fields and settings it keeps beside itself outlive any rebuild. The program alone: no tests, no
# benchmarks, so neither GoogleTest nor Google Benchmark is needed.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
mv_install "${BUILD_PACKAGES[@]}"
# Both switches every time: build/ is shared with test.sh, which turns them on.
mv_build "$BUILD_DIR" -DBUILD_TESTING=OFF -DMV_BENCH=OFF
"$ROOT_DIR/scripts/install-user.sh"
exec "$MIVOK_HOME/MVsetup" "$@"
