# xvfb.sh: a private Xvfb for a test script, sourced by harness.sh. Needs from the
# script: $work (a folder of its own), $DEADLINE (seconds), now_ms and fail; sets xvfb_pid and
# DISPLAY, for the script's own clean-up to end by PID.
#     xvfb_on SCREEN [XVFB ARGUMENTS...]     SCREEN as Xvfb takes it, WxHxDEPTH
xvfb_pid=

xvfb_on() {
  local screen=$1
  shift
  # -displayfd: Xvfb picks a free display and writes its number once it accepts clients.
  Xvfb -displayfd 9 -noreset -screen 0 "$screen" "$@" -nolisten tcp 9>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  local end=$(($(now_ms) + DEADLINE * 1000))
  until [ -s "$work/display" ]; do
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; xvfb_pid=; fail "Xvfb did not start"; }
    [ "$(now_ms)" -lt "$end" ] || fail "Xvfb gave no display within ${DEADLINE} s"
    sleep 0.02
  done
  DISPLAY=":$(head -n 1 "$work/display")"
  export DISPLAY
}
