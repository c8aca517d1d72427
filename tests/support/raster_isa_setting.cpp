// KIT_RASTER_ISA for a test program, as a platform reads it at start: the rasterizer's tests
// run once for each instruction set by setting it (core reads no environment of its own).
#include <cstdlib>

#include "core/raster.h"

namespace {

const bool limited = (kit::limitRasterIsa(std::getenv("KIT_RASTER_ISA")), true);

}  // namespace
