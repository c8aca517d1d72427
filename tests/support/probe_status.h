// The probes' exit statuses. The scenario scripts read them by these same names: the desktops'
// harness (harness.sh) takes each PROBE_ line of this file as a shell variable, so a line here
// keeps its one-line form.
#pragma once

constexpr int PROBE_HELD = 0;       // the condition held
constexpr int PROBE_FAILED = 1;     // it did not; the reason on stderr
constexpr int PROBE_USAGE = 2;      // wrong words, or a display or compositor that cannot be asked
constexpr int PROBE_GONE = 3;       // the window went away
constexpr int PROBE_UNDECIDED = 4;  // the screenshots cannot tell (a circle seen too late to place)
