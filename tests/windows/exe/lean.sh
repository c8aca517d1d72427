#!/usr/bin/env bash
# What `make windows` ships: one file under 1 MB (1,000,000 bytes) that needs no DLL beyond
# Windows' own, a console program (windows/console.h says why), stripped, with its debug
# information beside it in EXE.debug, which its debug link names.
#   lean.sh EXE OBJDUMP
set -euo pipefail
exe=$1 objdump=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

size=$(stat -c %s "$exe")
[ "$size" -lt 1000000 ] || fail "$exe is $size bytes, want under 1,000,000"
echo "size: $size bytes"

headers=$("$objdump" -p "$exe")
# Windows' own DLLs, as every Windows since 7 has them in System32.
system="kernel32.dll user32.dll gdi32.dll opengl32.dll winmm.dll msvcrt.dll advapi32.dll shell32.dll ole32.dll
        version.dll shcore.dll dwmapi.dll ntdll.dll ws2_32.dll bcrypt.dll"
while read -r dll; do
  lower=${dll,,}
  [[ " ${system//$'\n'/ } " == *" $lower "* || $lower == api-ms-win-* ]] || fail "imports $dll, not one of Windows' own"
  echo "imports: $dll"
done < <(awk '/DLL Name:/ {print $3}' <<<"$headers")
grep -q 'DLL Name:' <<<"$headers" || fail "no import table read from $exe"

grep -Eq '^Subsystem[[:space:]]+0+3[[:space:]]' <<<"$headers" || fail "not a console program: $(grep '^Subsystem' <<<"$headers")"

sections=$("$objdump" -h "$exe")
! grep -q '\.debug_' <<<"$sections" || fail "$exe still holds debug information"
grep -q '\.gnu_debuglink' <<<"$sections" || fail "$exe has no debug link"
[ -s "$exe.debug" ] || fail "no $exe.debug beside it"
grep -q '\.debug_info' <<<"$("$objdump" -h "$exe.debug")" || fail "$exe.debug holds no debug information"
grep -q '\.rsrc' <<<"$sections" || fail "$exe has no resources"
echo "PASS"
