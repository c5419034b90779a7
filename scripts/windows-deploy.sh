#!/usr/bin/env bash
# The Windows programs' folder, as Qt's windeployqt makes it on Windows: the programs of a Windows
# build (cmake/MinGW-w64.cmake) with Qt's Czech texts, the Qt plugins they load, and every DLL that
# the programs and plugins import from Qt or from MinGW-w64, followed to the end; the DLLs of
# Windows itself are left to Windows. Everything is stripped of its symbols.
# Usage: windows-deploy.sh <Windows build folder> <folder to make>
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
if [ $# -ne 2 ]; then
  echo "usage: windows-deploy.sh <Windows build folder> <folder to make>" >&2
  exit 2
fi
build=$1
folder=$2
mingw=x86_64-w64-mingw32
qt=$(sed -n 's/^MV_WINDOWS_QT:PATH=//p' "$build/CMakeCache.txt")
if [ ! -d "$qt/bin" ]; then
  echo "windows-deploy: $build is no Windows build with Qt (no MV_WINDOWS_QT in its cache)" >&2
  exit 1
fi

rm -rf "$folder"
# The programs and Qt's Czech texts, as the build installs them.
cmake --install "$build" --prefix "$folder" >/dev/null
# The plugins Qt loads by name, not by import: the Windows platform, the native style of the
# windows, and JPEG for the about window's logo.
for plugin in platforms/qwindows styles/qwindowsvistastyle imageformats/qjpeg; do
  mkdir -p "$folder/$(dirname "$plugin")"
  cp "$qt/plugins/$plugin.dll" "$folder/$plugin.dll"
done

# Where the imported DLLs come from: Qt's, and MinGW-w64's C++ runtime, GCC's and the threads'.
places=("$qt/bin")
for runtime in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  found=$($mingw-g++-posix -print-file-name="$runtime")
  if [ ! -f "$found" ]; then found=/usr/$mingw/lib/$runtime; fi
  if [ ! -f "$found" ]; then
    echo "windows-deploy: MinGW-w64's $runtime is missing" >&2
    exit 1
  fi
  places+=("$(dirname "$found")")
done

imports() { $mingw-objdump -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p'; }
# Each program and DLL in the folder is looked at once; what it imports from our places joins
# the folder beside the programs, and is looked at in its turn.
todo=()
while IFS= read -r -d '' file; do todo+=("$file"); done < <(
  find "$folder" -type f \( -name '*.exe' -o -name '*.dll' \) -print0)
while ((${#todo[@]})); do
  file=${todo[0]}
  todo=("${todo[@]:1}")
  while IFS= read -r dll; do
    dll=${dll%$'\r'}
    [ -e "$folder/$dll" ] && continue
    for place in "${places[@]}"; do
      if [ -f "$place/$dll" ]; then
        cp "$place/$dll" "$folder/$dll"
        todo+=("$folder/$dll")
        break
      fi
    done
  done < <(imports "$file")
done
find "$folder" -type f \( -name '*.exe' -o -name '*.dll' \) -exec $mingw-strip --strip-unneeded {} +
echo "windows-deploy: $folder, $(du -sh "$folder" | cut -f1)"
