// probe: what the end-to-end scripts need from the X server that the stock X tools do not
// give: the sketch's window by process id, judgements over a screenshot of it, and the window
// manager's close request.
//
//   probe window PID SECONDS           wait for PID's viewable window; prints its id
//   probe help-text WIN SECONDS        wait for the first drawn frame; judge the help text
//   probe circles WIN                  one screenshot: the circle cores it shows
//   probe wait-count WIN N SECONDS     wait for an unambiguous screenshot of exactly N cores
//   probe first-circle WIN X Y SECONDS  wait for the first circle in a window that had none;
//                                      it must have started at (X, Y)
//   probe free-spot WIN                a place far from every circle shown, to press at
//   probe close WIN                    send WM_PROTOCOLS / WM_DELETE_WINDOW, as a window
//                                      manager's close control does
//   probe help-text-among-circles WIN SECONDS  the help text, judging only its strip
//   probe move WIN X Y SECONDS         ask for the window at (X, Y) and wait until the program
//   probe resize WIN W H SECONDS       has been told of its new place or size: prints its
//                                      origin and size on the screen, "X Y W H"
//   probe motion WIN SECONDS           the one core's place and velocity, "X Y VX VY", in
//                                      pixels and pixels a second
//   probe stays-in WIN SECONDS         every screenshot for SECONDS shows a core whose centre
//                                      is inside, or at most a few pixels past an edge
//   probe wait-past WIN x|y LIMIT SECONDS  wait for a whole core with that coordinate past
//                                      LIMIT
//
// Status (probe_status.h): PROBE_HELD, the condition held; PROBE_FAILED, it did not (with the
// reason on stderr); PROBE_USAGE, usage or X error; PROBE_GONE, the window went away;
// PROBE_UNDECIDED, the screenshots cannot tell (first-circle).
//
// Circles move and overlap, so cores are counted only in screenshots where every core-coloured
// region is a whole disc: two cores that touch, a core half outside the window or bitten by a
// later circle's disc make a screenshot ambiguous, and waiting commands take another one.
// Screenshots are read straight from the server (what xwd does), which keeps the time from an
// input to the screenshot that judges it to a few frames.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "capture.h"
#include "commands.h"
#include "probe_status.h"

namespace {

[[noreturn]] void usage() {
    std::fprintf(stderr,
                 "usage: probe window PID SECONDS | help-text WIN SECONDS | circles WIN |\n"
                 "       wait-count WIN N SECONDS | first-circle WIN X Y SECONDS | free-spot WIN |\n"
                 "       close WIN | help-text-among-circles WIN SECONDS | move WIN X Y SECONDS |\n"
                 "       resize WIN W H SECONDS | motion WIN SECONDS | stays-in WIN SECONDS |\n"
                 "       wait-past WIN x|y LIMIT SECONDS\n");
    std::exit(PROBE_USAGE);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace probe;
    if (argc < 3) usage();
    const std::string cmd = argv[1];
    if (!openDisplay()) return PROBE_USAGE;
    auto num = [&](int i) {
        if (i >= argc) usage();
        return std::strtod(argv[i], nullptr);
    };
    const Window win = std::strtoul(argv[2], nullptr, 0);
    int rc;
    if (cmd == "window")
        rc = cmdWindow(std::strtol(argv[2], nullptr, 10), num(3));
    else if (cmd == "help-text")
        rc = cmdHelpText(win, num(3), false);
    else if (cmd == "help-text-among-circles")
        rc = cmdHelpText(win, num(3), true);
    else if (cmd == "move")
        rc = cmdConfigure(win, true, int(num(3)), int(num(4)), num(5));
    else if (cmd == "resize")
        rc = cmdConfigure(win, false, int(num(3)), int(num(4)), num(5));
    else if (cmd == "motion")
        rc = cmdMotion(win, num(3));
    else if (cmd == "stays-in")
        rc = cmdStaysIn(win, num(3));
    else if (cmd == "wait-past")
        rc = cmdWaitPast(win, argv[3] ? argv[3][0] : 0, num(4), num(5));
    else if (cmd == "circles")
        rc = cmdCircles(win);
    else if (cmd == "wait-count")
        rc = cmdWaitCount(win, static_cast<size_t>(num(3)), num(4));
    else if (cmd == "first-circle")
        rc = cmdFirstCircle(win, num(3), num(4), num(5));
    else if (cmd == "free-spot")
        rc = cmdFreeSpot(win);
    else if (cmd == "close")
        rc = cmdClose(win);
    else
        usage();
    if (rc == PROBE_GONE) std::fprintf(stderr, "probe: window %lu is gone\n", win);
    closeDisplay();
    return rc;
}
