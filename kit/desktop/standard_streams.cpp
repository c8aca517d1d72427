#include "desktop/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace kit::desktop {

void openStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number is the one just found closed; anything else is not ours.
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened > 2) close(opened);
    }
}

namespace {

// Priority 101, the first a program may take: before every ordinary static initialiser, the
// sketch's included. Only the shared libraries' own constructors run earlier, and nothing of
// the program can run before those.
__attribute__((constructor(101))) void openStandardStreamsAtStart() { openStandardStreams(); }

}  // namespace

}  // namespace kit::desktop
