#!/usr/bin/env bash
# The installer of the deployed Windows folder (scripts/windows-deploy.sh), built with Debian's
# NSIS from installer/Mivok.nsi, and a portable zip of the same folder.
# Usage: windows-installer.sh <deployed folder> <output folder>; prints the installer's path.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
mv_install "${INSTALLER_PACKAGES[@]}"
if [ $# -ne 2 ]; then
  echo "usage: windows-installer.sh <deployed folder> <output folder>" >&2
  exit 2
fi
folder=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
if [ ! -f "$folder/MVsetup.exe" ]; then
  echo "windows-installer: no MVsetup.exe in $folder" >&2
  exit 1
fi
version=$(sed -n 's/^set(MV_VERSION \([0-9.]*\))$/\1/p' "$ROOT_DIR/CMakeLists.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The uninstaller removes exactly what was installed: each file, then each folder deepest first,
# which goes only when empty.
(
  cd "$folder"
  find . -type f | sort | sed 's|^\./||; s|/|\\|g; s|.*|  Delete "$INSTDIR\\&"|'
  find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|.*|  RMDir "$INSTDIR\\&"|'
) >"$work/files.nsh"

# The program's icon, its PNG as the one image of an .ico file.
png=$ROOT_DIR/app/resources/mivok-setup.png
read -r -a header < <(od -An -tu1 -j16 -N8 "$png")
side() { if (($1 > 255)); then echo 0; else echo "$1"; fi; }
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)) \
  $((($1 >> 16) & 255)) $((($1 >> 24) & 255)); }
{
  printf '\x00\x00\x01\x00\x01\x00'
  printf "\\x$(printf %02x "$(side $((header[2] * 256 + header[3])))")"
  printf "\\x$(printf %02x "$(side $((header[6] * 256 + header[7])))")"
  printf '\x00\x00\x01\x00\x20\x00'
  printf "$(le32 "$(stat -c %s "$png")")$(le32 22)"
  cat "$png"
} >"$work/mivok.ico"

installer=$out/Mivok-$version-setup.exe
makensis -V2 -DSOURCE="$folder" -DFILES="$work/files.nsh" -DICON="$work/mivok.ico" \
  -DVERSION="$version" -DOUTFILE="$installer" "$ROOT_DIR/installer/Mivok.nsi" >&2
# The same folder to unpack anywhere the user may write.
portable=$out/Mivok-$version-portable.zip
rm -f "$portable"
(cd "$folder/.." && zip -qr "$portable" "$(basename "$folder")")
echo "windows-installer: $installer, $(du -h "$installer" | cut -f1); $portable," \
  "$(du -h "$portable" | cut -f1)" >&2
echo "$installer"
