#!/usr/bin/env bash
# Builds MVsetup in build/ and starts it with the given arguments.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
mv_build "$BUILD_DIR" -DMV_BENCH=OFF
exec "$BUILD_DIR/MVsetup" "$@"
