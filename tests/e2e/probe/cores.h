// The circles' cores in a screenshot of the window: the desktops' one finder
// (tests/support/core_finder.h), over the pixels that show the core's colour as the window's
// visual shows it.
#pragma once

#include "capture.h"
#include "core_finder.h"

namespace probe {

using core_finder::Blob;
using core_finder::Cores;
using core_finder::kCoreRadius;
using core_finder::printCores;
using core_finder::soleCore;

Cores findCores(const Image& img);

}  // namespace probe
