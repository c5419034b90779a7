#!/usr/bin/env bash
# Qt for 64-bit Windows, cross-built with MinGW-w64 from Debian's own source of the machine's Qt
# (its moc, rcc and uic serve the cross build), and kept in a cache outside the checkout so that a
# machine builds it once. Prints the installed prefix as its last line.
#
# Only QtCore, QtGui, QtWidgets and the Windows platform plugin are built: the two programs use
# nothing else. Shared, so that the programs' folder holds Qt's DLLs and plugins as a Windows Qt
# program's folder does, and so that both programs share one copy. Switched off (none of them is
# used by MVsetup or MV): OpenGL (as configure's -no-opengl does it: INPUT_opengl=no also switches
# off dynamic OpenGL, which FEATURE_opengl=OFF leaves on for the Windows plugin) and Vulkan, D-Bus, ICU (Qt's own code tables serve Windows-1250),
# zstd, SQL, network, test library, printing, Concurrent, XML, and tablet events (Debian's source
# lacks the wintab headers that they need). Direct2D's plugin needs OpenGL-free DirectWrite 3, so
# both go; the GDI font database is Qt's default on Windows anyway.
#
# Usage: qt-for-windows.sh. MIVOK_CACHE overrides the cache folder.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
mv_install "${WINDOWS_PACKAGES[@]}" "${QT_FOR_WINDOWS_PACKAGES[@]}"

host_qt_version=$(dpkg-query -W -f='${source:Upstream-Version}' qt6-base-dev)
qt_options=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DINPUT_opengl=no -DFEATURE_vulkan=OFF -DFEATURE_dbus=OFF -DFEATURE_icu=OFF
  -DFEATURE_zstd=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_testlib=OFF
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
  -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF
)
# The cache's key: the version and the options, so that a change of either builds anew.
key=$(printf '%s\n' "$host_qt_version" "${qt_options[@]}" | sha256sum | cut -c1-12)
cache=$MIVOK_CACHE
prefix=$cache/qt-$host_qt_version-mingw-$key
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache"
# A build that stopped (a full disk, an interrupted run) goes on where it stopped: the work folder
# goes only once Qt is installed.
work=$cache/work-$key
rm -rf "$prefix"
mkdir -p "$work/apt/lists/partial" "$work/apt/archives/partial"
started=$SECONDS
phase() { echo "qt-for-windows: $1 ($((SECONDS - started)) s)" >&2; }

# The machine's package sources, as source sources, in a list of our own: the machine's apt
# configuration is left as it is.
shopt -s nullglob
for sources in /etc/apt/sources.list.d/*.sources; do
  sed 's/^Types:.*/Types: deb-src/' "$sources"
  echo
done >"$work/apt/source.sources"
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$list" ] && sed -n 's/^deb /deb-src /p' "$list"
done >"$work/apt/source.list"
shopt -u nullglob
apt_own=(-o Dir::Etc::sourcelist="$work/apt/source.list"
  -o Dir::Etc::sourceparts="$work/apt/parts" -o Dir::State::Lists="$work/apt/lists"
  -o Dir::Cache::archives="$work/apt/archives")
# apt fetches as its own user "_apt", who may not enter root's cache folder; root fetches itself
# then, as apt would after a warning on every file.
if [ "$(id -u)" -eq 0 ]; then apt_own+=(-o APT::Sandbox::User=root); fi
mkdir -p "$work/apt/parts"
cp "$work/apt/source.sources" "$work/apt/parts/"

# The source package of the host Qt, unpacked whole or not at all.
fetch_source() {
  apt-get "${apt_own[@]}" -qq update >&2
  (cd "$work" && apt-get "${apt_own[@]}" -qq source --download-only "qt6-base=$(
    dpkg-query -W -f='${source:Version}' qt6-base-dev)") >&2
  tarball=$(find "$work" -maxdepth 1 -name 'qt6-base_*.orig.tar.*' | head -n1)
  if [ -z "$tarball" ]; then
    echo "qt-for-windows: apt-get source gave no source tarball of qt6-base" >&2
    exit 1
  fi
  mkdir "$work/source.part"
  tar -xf "$tarball" -C "$work/source.part" --strip-components=1
  mv "$work/source.part" "$work/source"
  phase "Qt $host_qt_version's source is fetched and unpacked"
}
if [ ! -d "$work/source" ]; then
  rm -rf "$work/source.part" "$work/build"
  fetch_source
fi

mingw=x86_64-w64-mingw32
multiarch=$(g++ -print-multiarch)
[ -f "$work/build/build.ninja" ] || cmake -S "$work/source" -B "$work/build" -G Ninja \
  -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=x86_64 \
  -DCMAKE_C_COMPILER=$mingw-gcc-posix -DCMAKE_CXX_COMPILER=$mingw-g++-posix \
  -DCMAKE_RC_COMPILER=$mingw-windres -DCMAKE_FIND_ROOT_PATH=/usr/$mingw \
  -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY \
  -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=ONLY \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$multiarch/cmake" \
  -DCMAKE_INSTALL_PREFIX="$prefix" "${qt_options[@]}" >"$work/configure.log" 2>&1 || {
  tail -n 40 "$work/configure.log" >&2
  echo "qt-for-windows: Qt's configure failed" >&2
  exit 1
}
phase "configured"
# A line every fifty of Ninja's steps, with the share done and the time so far: the build
# takes half an hour or more. Everything else the build says (warnings, errors) goes through.
build_qt() {
  NINJA_STATUS='[%f/%t %e] ' cmake --build "$work/build" -j "$(nproc)" 2>&1 |
    awk '
      /^\[[0-9]+\/[0-9]+ [0-9.]+\] / {
        split(substr($1, 2), n, "/")
        if (n[1] % 50 == 0 || n[1] == n[2]) {
          printf "qt-for-windows: %d of %d steps (%d %%), %d min\n", n[1], n[2],
            100 * n[1] / n[2], $2 / 60
          fflush()
        }
        next
      }
      { print; fflush() }' >&2
  local status=${PIPESTATUS[0]}
  phase "Qt's build ended"
  return "$status"
}
if ! build_qt; then
  echo "qt-for-windows: Qt's build failed" >&2
  exit 1
fi
cmake --install "$work/build" >/dev/null
phase "built and installed"
touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
