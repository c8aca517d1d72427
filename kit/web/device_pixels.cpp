// The scaling itself is core's (core/device_pixels.cpp); the page's tests build this file
// for the name web/device_pixels.h gives it.
#include "web/device_pixels.h"
