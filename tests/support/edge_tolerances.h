// How far a coverage renderer's edge pixels may be from the multisampled references, in 8-bit
// levels of the most opaque layer. The coverage renderer estimates a pixel's coverage within
// about 0.04 (11 levels); 16 samples a pixel (4x multisampling at twice the resolution)
// resolve it in sixteenths, plain 4x in quarters. So each edge pixel is held to the 16-sample
// reference, and to plain 4x only on average.
#pragma once

namespace edge_tolerance {

constexpr int kWorstVs16 = 64;
constexpr double kMeanVs16 = 8.0, kMeanVs4 = 10.0;

}  // namespace edge_tolerance
