// The page's name for core's device-pixel scaling (core/device_pixels.h), which the Windows
// platform shares.
#pragma once

#include "core/device_pixels.h"

namespace kit::web {

using kit::toDevicePixels;

}  // namespace kit::web
