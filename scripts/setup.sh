# Sourced by run.sh and test.sh: installs what a fresh Debian 12 machine lacks, then configures and
# builds in $BUILD_DIR (default build/).
set -euo pipefail

ROOT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT_DIR/build}

PACKAGES=(cmake g++ make pkg-config qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
  libgl-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth fonts-liberation
  xdg-utils)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  else
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
fi

mv_build() {  # mv_build <build dir> [extra cmake args...]
  local dir=$1
  shift
  cmake -S "$ROOT_DIR" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}
