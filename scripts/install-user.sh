#!/usr/bin/env bash
# Installs the program built in build/ (BUILD_DIR) into the user's Mivok folder, MIVOK_HOME
# (default ~/.local/share/mivok), where it keeps MV.pol and MV.dat beside it, and puts its desktop
# entry into the user's applications folder, so that the menu starts that copy. run.sh calls it.
#
# Before the first install into the folder it brings over the MV.pol and MV.dat that the program
# wrote into build/ while run.sh still started it from there: a folder that already holds the
# program or either file is left as it is, and no file is ever overwritten.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

fail() {
  echo "install-user.sh: $*" >&2
  exit 1
}

home=$MIVOK_HOME
[[ $home == /* ]] || fail "MIVOK_HOME must be an absolute path, not \"$home\"."
# Inside build/ the fields would go with the next clean build.
case "$(realpath -m -- "$home")/" in
  "$(realpath -m -- "$BUILD_DIR")"/*)
    fail "$home lies in the build folder $BUILD_DIR; set MIVOK_HOME to a folder outside it." ;;
esac
mkdir -p -- "$home" 2>/dev/null ||
  fail "cannot make the folder $home; set MIVOK_HOME to a folder you may write to."
[ -w "$home" ] && [ -x "$home" ] ||
  fail "cannot write to the folder $home, where MVsetup keeps MV.pol and MV.dat;" \
    "set MIVOK_HOME to a folder you may write to."

exists() { [ -e "$1" ] || [ -L "$1" ]; }
if ! exists "$home/MVsetup" && ! exists "$home/MV.pol" && ! exists "$home/MV.dat"; then
  for file in MV.pol MV.dat; do
    [ -f "$BUILD_DIR/$file" ] || continue
    # Copied under a name of its own and then renamed without overwriting, so that a copy cut
    # short (a full disk) never stands as the user's file.
    part=$(mktemp "$home/.$file.XXXXXX") || fail "cannot make a file in $home."
    if ! cp --preserve=mode,timestamps -- "$BUILD_DIR/$file" "$part" ||
      ! mv --no-clobber -- "$part" "$home/$file"; then
      rm -f -- "$part"
      fail "cannot copy $BUILD_DIR/$file to $home."
    fi
    rm -f -- "$part"
    echo "Copied $BUILD_DIR/$file to $home/$file."
  done
fi

cmake --install "$BUILD_DIR" --prefix "$home" >/dev/null || fail "cannot install into $home."

applications=${XDG_DATA_HOME:-$HOME/.local/share}/applications
mkdir -p -- "$applications" || fail "cannot make the folder $applications."
for entry in "$home"/share/applications/*.desktop; do
  cp -- "$entry" "$applications/" || fail "cannot copy $entry to $applications."
done
echo "MVsetup is installed in $home; its fields and settings are $home/MV.pol and $home/MV.dat."
