#!/usr/bin/env bash
# The release's installer as a Windows user meets it, in a prefix of its own: installed
# silently (/S) for the user, with a Start-menu shortcut and an Apps & features entry that
# names the project's version; the installed exe draws a press's circle and ends with 0 on
# Escape; the entry's uninstaller, silent too, takes away every file, the shortcut and the
# registry keys, and nothing else in the prefix is left changed. Wine writes nothing into the
# host's menus (winemenubuilder is off, wine-env.sh; the test's own XDG folders stay empty).
#     bash installer.sh CASE SKETCH PROBE SETUP VERSION
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/desktop-lib.sh"

SETUP=${MORE[0]:?the installer}
VERSION=${MORE[1]:?the version}
KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Circles'
export XDG_DATA_HOME=$work/xdg-data XDG_CONFIG_HOME=$work/xdg-config
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"

wine_run() { "$WINDOWS_TESTS/wine.sh" "$@" </dev/null 2>>"$work/wine.err"; }
# A folder of the user's, as Windows names it (%LOCALAPPDATA%), as a path under drive_c.
user_folder() { realpath -m "$(wine_run winepath -u "$(wine_run cmd /c "echo %$1%" | tr -d '\r')" | tr -d '\r')"; }

# What the prefix's drive holds, Windows' own folder and the temporary files aside.
snapshot() {
  (cd "$WINEPREFIX/drive_c" && find . -path ./windows -prune -o -path '*/Temp' -prune -o -print | sort)
}

registry_value() { wine_run reg query "$KEY" /v "$1" | tr -d '\r' | awk -v v="$1" '$1 == v {$1 = $2 = ""; sub(/^  /, ""); print}'; }

# The uninstaller copies itself to the temporary folder and goes on from there (Au_.exe) once
# the first process has ended. Its last step takes the Apps & features key away: it is done
# once that key is gone and no Au_.exe of this prefix runs; a key still there at the deadline
# is one it left behind.
wait_uninstaller() {
  local end=$(($(now_ms) + DEADLINE * 1000)) pid running
  while wine_run reg query "$KEY" >/dev/null 2>&1; do
    [ "$(now_ms)" -lt "$end" ] || fail "the Apps & features key $KEY is left behind"
    sleep 0.1
  done
  while :; do
    running=
    for pid in $(grep -l 'Au_\.exe' /proc/[0-9]*/cmdline 2>/dev/null | cut -d/ -f3); do
      grep -qxF "WINEPREFIX=$WINEPREFIX" <<<"$(tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null)" && running=$pid
    done
    [ -n "$running" ] || return 0
    [ "$(now_ms)" -lt "$end" ] || fail "the uninstaller was still running ${DEADLINE} s later"
    sleep 0.05
  done
}

case_install_run_uninstall() {
  start_xvfb
  # The prefix's services first, as a running Windows has them, so that the snapshots differ
  # only by what the installer did.
  wine_run cmd /c exit
  local programs start_menu before
  programs=$(user_folder LOCALAPPDATA)/Programs
  start_menu="$(user_folder APPDATA)/Microsoft/Windows/Start Menu/Programs"
  before=$(snapshot)

  wine_run "$SETUP" /S || fail "the installer /S: status $?"
  local dir=$programs/Circles
  local f
  for f in circles.exe LICENSE.txt uninstall.exe; do
    [ -f "$dir/$f" ] || fail "no $f in $dir after the install: $(ls "$dir" 2>&1 | tr '\n' ' ')"
  done
  [ -f "$start_menu/Circles.lnk" ] || fail "no Start-menu shortcut Circles.lnk"
  local shown
  shown="$(registry_value DisplayName) $(registry_value DisplayVersion)"
  [ "$shown" = "Circles $VERSION" ] || fail "Apps & features shows '$shown', want 'Circles $VERSION'"
  [ "$(registry_value QuietUninstallString)" = "\"$(wine_run winepath -w "$dir" | tr -d '\r')\\uninstall.exe\" /S" ] ||
    fail "the quiet uninstall command is '$(registry_value QuietUninstallString)'"
  note "installed: $(cd "$dir" && ls | tr '\n' ' ')and the shortcut; Apps & features: $shown"

  # The installed program, as the end-to-end tier runs the sketch.
  export SKETCH_EXE=$dir/circles.exe
  start_sketch
  press_free 1
  expect_count 1 "after a press in the installed program,"
  xdotool key Escape
  wait_exit
  [ "$exit_status" -eq 0 ] || fail "the installed program ended with status $exit_status on Escape, want 0"
  note "the installed program drew a press's circle and ended with 0 on Escape"

  wine_run "$dir/uninstall.exe" /S || fail "the uninstaller /S: status $?"
  wait_uninstaller
  [ ! -e "$dir" ] || fail "left behind in $dir: $(cd "$dir" && ls -A | tr '\n' ' ')"
  [ ! -e "$start_menu/Circles.lnk" ] || fail "the Start-menu shortcut is left behind"
  local changed
  # Windows' folder of per-user programs, which the install made here, is everyone's to share.
  changed=$(diff <(echo "$before") <(snapshot) | grep '^[<>]' | grep -vxF "> .${programs#"$WINEPREFIX/drive_c"}" || true)
  [ -z "$changed" ] || fail "the prefix differs from before the install: $(tr '\n' ' ' <<<"$changed")"
  local menus
  menus=$(find "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" -mindepth 1 | head -n 5)
  [ -z "$menus" ] || fail "Wine wrote into the host's menus: $menus"
  note "uninstalled: no file, shortcut or key of it left, and nothing in the host's menus"
}

run_case
