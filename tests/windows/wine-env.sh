# wine-env.sh: how the Windows tier runs Wine; sourced by its scripts.
#
# /usr/lib/wine/wine64 directly: /usr/bin/wine looks for a 32-bit Wine first, and the sketch
# is 64-bit only. Under setarch -R, without address-space randomisation: Debian's Wine has no
# preloader to hold Windows' fixed addresses free, so now and then (3 in 19,200 launches here)
# a randomised mapping took the shared user data's place and Wine ended at once with status 1
# ("failed to map the shared user data", which WINEDEBUG=-all keeps quiet). Without
# randomisation every launch lays memory out the same way (none failed in 19,200), and so do
# the processes Wine starts from it.
WINE=(setarch "$(uname -m)" -R /usr/lib/wine/wine64)
# Debian's wineserver script makes a server end the moment its last client does, and a
# program started just then met a server on its way out (1 in 4,800 launches: "recvmsg:
# Connection reset by peer"); the tier starts each prefix's server first, persistent, and
# ends it when done.
WINESERVER=/usr/lib/wine/wineserver64
# Without winemenubuilder, shortcuts a program makes (an installer's Start-menu entry) stay in
# the prefix and write nothing into the host's menus.
export WINEDLLOVERRIDES="winebus.sys,wineusb.sys,winehid.sys,winemenubuilder.exe=d;mscoree,mshtml="
# Wine's own diagnostics would mix with what the program under test writes to stderr.
export WINEDEBUG=-all
