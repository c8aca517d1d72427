# wine-env.sh: how the Windows tier runs Wine; sourced by its scripts.
# /usr/bin/wine looks for a 32-bit Wine first; the sketch is 64-bit only.
WINE=/usr/lib/wine/wine64
# Debian's wineserver script makes every server end the moment its last client does; the
# tier starts its servers itself and ends them when it is done.
WINESERVER=/usr/lib/wine/wineserver64
export WINEDLLOVERRIDES="winebus.sys,wineusb.sys,winehid.sys=d;mscoree,mshtml="
# Wine's own diagnostics would mix with what the program under test writes to stderr.
export WINEDEBUG=-all
