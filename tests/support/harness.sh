# harness.sh: the start-up and the ending every scenario of the desktops' tiers shares: X11's
# end-to-end tier (tests/e2e/lib.sh, which the Windows tier's scenarios use too) and Wayland's
# (tests/wayland/lib.sh). A tier's lib.sh sources it once it has read its arguments and set
#     tier       its name, for the scenario's folder
#     scenario   the name results are reported under: the case, with its variant
#     case_name  the case's function is case_$case_name
#     DEADLINE   how long any wait may take before it is a failure: waits end as soon as their
#                condition holds, this only bounds a run that has already gone wrong
# and gets a folder of the scenario's own ($work), the probes' statuses by name, a private Xvfb
# (xvfb.sh), the sketch's ending and status, and a clean-up that ends whatever the scenario
# started on every way out, by PID. The tier's lib.sh may redefine
#     end_tier        ends the tier's own processes at the clean-up (its servers, a window
#                     manager), before Xvfb
#     failure_notes   adds what the tier knows to a failure's account (a log, a screenshot)
#     after_exit      what wait_exit waits for once the sketch has ended
set -euo pipefail

support=$(dirname "${BASH_SOURCE[0]}")
work=$(mktemp -d "${TMPDIR:-/tmp}/sketch-$tier.XXXXXX")
source "$support/xvfb.sh"

# The probes' statuses by the names probe_status.h gives them: PROBE_HELD, PROBE_FAILED,
# PROBE_USAGE, PROBE_GONE, PROBE_UNDECIDED.
eval "$(sed -n 's/^constexpr int \(PROBE_[A-Z_]*\) = \([0-9]*\);.*/\1=\2/p' "$support/probe_status.h")"
[ -n "${PROBE_UNDECIDED:-}" ] || { echo "no probe statuses in $support/probe_status.h" >&2; exit 2; }

sketch_pid=

end_pid() {
  kill -"$1" "$2" 2>/dev/null || true
  wait "$2" 2>/dev/null || true
}

end_tier() { :; }
failure_notes() { :; }
after_exit() { :; }

cleanup() {
  local status=$?
  trap - EXIT INT TERM HUP
  [ -z "$sketch_pid" ] || end_pid KILL "$sketch_pid"
  end_tier || true
  [ -z "$xvfb_pid" ] || end_pid TERM "$xvfb_pid"
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

note() { echo "$scenario: $*"; }

# Ends the scenario as failed, with what it knows: the sketch's fate and stderr, and what the
# tier adds. Call it from the scenario's own shell, not from inside $(...), where it could
# neither end the scenario nor reap the sketch.
fail() {
  echo "FAIL $scenario: $*" >&2
  if [ -n "$sketch_pid" ] && ! alive; then
    local status=0
    wait "$sketch_pid" || status=$?
    sketch_pid=
    echo "--- the sketch had ended, status $status" >&2
  fi
  if [ -s "$work/sketch.err" ]; then
    echo "--- sketch stderr:" >&2
    tail -n 30 "$work/sketch.err" >&2
  fi
  failure_notes || true
  exit 1
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# How the sketch is started; scenarios may add VAR=value words. A background job of a script
# ignores INT and QUIT; a sketch started from a terminal does not, so it gets them back, and
# a sketch without its own handlers dies of them here too.
launch=(env)
if env --default-signal=INT true 2>/dev/null; then
  # shellcheck disable=SC2054  # one word
  launch+=(--default-signal=INT,QUIT)
fi

alive() { [ -n "$sketch_pid" ] && kill -0 "$sketch_pid" 2>/dev/null; }

# Waits for the sketch to end and sets exit_status; a process that is still running at the
# deadline is a failure.
exit_status=
wait_exit() {
  local end=$(($(now_ms) + DEADLINE * 1000)) state
  # A child that has exited stays a zombie (state Z) until it is waited for.
  while state=$(sed 's/^.*) //; s/ .*//' "/proc/$sketch_pid/stat" 2>/dev/null) && [ "$state" != Z ]; do
    [ "$(now_ms)" -lt "$end" ] || fail "the sketch was still running ${DEADLINE} s later"
    sleep 0.02
  done
  exit_status=0
  # shellcheck disable=SC2034  # for the scenario scripts
  wait "$sketch_pid" || exit_status=$?
  sketch_pid=
  after_exit
}

# Runs the case named on the command line.
run_case() {
  declare -F "case_$case_name" >/dev/null || { echo "unknown case: $case_name" >&2; exit 2; }
  "case_$case_name"
  echo "PASS $scenario"
}
