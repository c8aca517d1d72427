// Standard input, output and error are open when the program starts, whatever started it.
//
// A launcher or service manager may start the program with fd 0, 1 or 2 closed. The next file
// or connection opened would then take that number: the X connection as fd 2, say, and the
// first line meant for stderr goes into the X protocol. So each closed one is opened onto
// /dev/null before anything else can open a file: by a constructor that runs before the C++
// static initialisers of the program, and again, for callers that open windows without the
// program's startup, whenever the desktop platform starts.
#pragma once

namespace kit::desktop {

// Opens each of fds 0, 1 and 2 that is closed onto /dev/null; leaves open ones alone.
// Idempotent and cheap.
void openStandardStreams();

}  // namespace kit::desktop
