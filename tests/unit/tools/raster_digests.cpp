// Prints a digest of each frame of raster_frames.h as drawn by every rasterizer path this
// machine has, one "frame digest" line each. Paths and architectures that agree print the
// same line for a frame; same_pixels.sh compares two machines' lists.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/band_pool.h"
#include "core/raster.h"
#include "raster_frames.h"

int main() {
    kit::BandPool pool(2);
    for (const raster_frames::Frame& f : raster_frames::frames()) {
        for (kit::RasterIsa isa :
             {kit::RasterIsa::Plain, kit::RasterIsa::Sse2, kit::RasterIsa::Avx2, kit::RasterIsa::Avx512}) {
            if (!kit::setRasterIsa(isa)) continue;
            std::vector<uint32_t> pixels(size_t(f.width) * f.height);
            kit::rasterize(f.list, pixels.data(), f.width, f.height, f.width, pool);
            uint64_t h = 14695981039346656037u;  // FNV-1a over the pixels' bytes, lowest first
            for (uint32_t p : pixels)
                for (int s = 0; s < 32; s += 8) h = (h ^ ((p >> s) & 0xFF)) * 1099511628211u;
            std::printf("%s %016llx\n", f.name.c_str(), static_cast<unsigned long long>(h));
        }
    }
    return 0;
}
