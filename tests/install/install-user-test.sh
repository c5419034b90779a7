#!/usr/bin/env bash
# scripts/install-user.sh, the install step of run.sh: it installs into the user's Mivok folder
# and the user's menu, brings the fields over from an older run in build/ on the first run only,
# never overwrites a file, and stops with a clear message where the folder is not writable.
#   install-user-test.sh <build dir>
build=$1
source "$(dirname "$0")/common.sh"

# A copy of the scripts that the unprivileged user can read wherever the source tree lies.
mkdir "$work/scripts"
cp "$(dirname "$0")/../../scripts/install-user.sh" "$(dirname "$0")/../../scripts/setup.sh" \
  "$work/scripts/"
# A build folder as an older run.sh left it: the files the program wrote there, and the build's
# install script, which installs the real build from wherever it is.
old=$work/old-build
mkdir "$old"
cp "$build/cmake_install.cmake" "$old/"
printf '[pole]\r\npocet=1\r\n1=Pole z buildu\r\n' >"$old/MV.pol"
printf '[nastaveni]\r\nkontrola=100\r\n' >"$old/MV.dat"
chmod -R a+rX "$work"

run_as_user() {  # run_as_user <home> [VAR=value...]: the script as a fresh user with that home
  local home=$1
  shift
  env -i PATH="$PATH" HOME="$home" BUILD_DIR="$old" "$@" "$work/scripts/install-user.sh"
}

# expect_installed <Mivok folder> <applications folder>
expect_installed() {
  [ -x "$1/MVsetup" ] || fail "no program in $1"
  same_file "$1/share/applications/mivok-setup.desktop" "$2/mivok-setup.desktop" \
    "the user's menu entry"
  grep -qxF "TryExec=$1/MVsetup" "$2/mivok-setup.desktop" || fail "the menu entry misses $1"
}

# The first run into the default folder brings both files over; the next ones never again, not
# even a file the user deleted to have its defaults back.
home=$work/first
mivok=$home/.local/share/mivok
run_as_user "$home" >"$work/out" || fail "first run: $(cat "$work/out")"
expect_installed "$mivok" "$home/.local/share/applications"
same_file "$old/MV.pol" "$mivok/MV.pol" "MV.pol brought over"
same_file "$old/MV.dat" "$mivok/MV.dat" "MV.dat brought over"
printf '[pole]\r\npocet=0\r\n' >"$mivok/MV.pol"
cp "$mivok/MV.pol" "$work/users-MV.pol"
rm "$mivok/MV.dat"
run_as_user "$home" >/dev/null || fail "second run"
same_file "$work/users-MV.pol" "$mivok/MV.pol" "the user's MV.pol after a second run"
[ ! -e "$mivok/MV.dat" ] || fail "a second run brought MV.dat back"
ls -A "$mivok" | grep -v -qxE 'MVsetup|MV|MV\.pol|share|translations' &&
  fail "files left in $mivok: $(ls -A "$mivok")"

# The folder from MIVOK_HOME or XDG_DATA_HOME; one that already holds a file of the user's is left
# as it is.
home=$work/chosen
mkdir -p "$home/own"
printf 'the user own\r\n' >"$home/own/MV.pol"
cp "$home/own/MV.pol" "$work/own-MV.pol"
run_as_user "$home" MIVOK_HOME="$home/own" XDG_DATA_HOME="$home/data" >/dev/null ||
  fail "run with MIVOK_HOME"
expect_installed "$home/own" "$home/data/applications"
same_file "$work/own-MV.pol" "$home/own/MV.pol" "MV.pol already in the folder"
[ ! -e "$home/own/MV.dat" ] || fail "MV.dat brought into a folder that had MV.pol"
run_as_user "$home" XDG_DATA_HOME="$home/data" >/dev/null || fail "run with XDG_DATA_HOME"
expect_installed "$home/data/mivok" "$home/data/applications"

# Refused, with a message that names the folder and the way out, and nothing installed: a folder
# the user may not write to, one the user may not make, and one that a clean build deletes.
mkdir -p "$work/locked/existing"
chmod 755 "$work/locked" "$work/locked/existing"
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
  as_user=()
  chmod 555 "$work/locked" "$work/locked/existing"
fi
while IFS='|' read -r case folder; do
  status=0
  "${as_user[@]}" env -i PATH="$PATH" HOME="$work/locked" BUILD_DIR="$old" MIVOK_HOME="$folder" \
    "$work/scripts/install-user.sh" >"$work/out" 2>&1 || status=$?
  [ "$status" -ne 0 ] || fail "$case: exit code 0"
  grep -qF "$folder" "$work/out" && grep -qF MIVOK_HOME "$work/out" ||
    fail "$case: the message does not name $folder and MIVOK_HOME: $(cat "$work/out")"
  [ ! -e "$folder/MVsetup" ] || fail "$case: installed all the same"
done <<EOF_CASES
folder not writable|$work/locked/existing
folder cannot be made|$work/locked/new/mivok
folder in the build folder|$old/mivok
EOF_CASES
echo "user install: all checks passed"
