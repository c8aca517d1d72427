// The memory held per circle: by the sketch, its draw list, and each renderer's frame data.
#include <cstdio>
#include <thread>
#include <vector>

#include "benches.h"
#include "core/context.h"
#include "core/coverage_mesh.h"
#include "core/raster.h"
#include "sketch_frames.h"
#include "tessellate.h"
#include "x_presenter.h"

namespace bench {

// Counts are taken from one frame of 1000 circles, with each total divided by the circles.
void benchMemory(CpuTarget& cpu) {
    const int n = 1000;
    ofApp app;
    startSketch(app, 7, n);
    kit::advanceFrame(app);
    // A reference into the context, so no other frame may be recorded before the last line is
    // printed.
    const kit::DrawList& list = kit::context().frame;
    // On a thread of its own, whose storage has seen no larger frame.
    size_t rasterBytes = 0;
    std::thread([&] {
        kit::rasterize(list, cpu.pixels, kWidth, kHeight, cpu.stride, cpu.pool);
        // Asked on the thread that rasterized, since the storage is that thread's own; the join
        // makes the result readable below.
        rasterBytes = kit::rasterStorageBytes();
    }).join();
    kit::CoverageMesh mesh;
    kit::buildCoverageMesh(list, mesh);
    std::vector<kit::Vertex> triangles;
    kit::tessellate(list, triangles);
    auto perCircle = [n](size_t bytes) { return double(bytes) / n; };
    std::printf("\n  bytes per circle (n = %d)\n", n);
    // Capacity, not size, so reserved room counts: 1024 slots for 1000 circles give 1.024 x
    // sizeof(MyCircle).
    std::printf("  held by the sketch      %7.1f  (sizeof(MyCircle) = %zu, list capacity %zu)\n",
                perCircle(app.circles.capacity() * sizeof(MyCircle)), sizeof(MyCircle),
                app.circles.capacity());
    std::printf("  frame's draw list       %7.1f\n", perCircle(list.shapes.capacity() * sizeof(kit::Shape)));
    // The stride is in pixels, hence the factor of 4 bytes; the image is shown apart because it
    // doesn't grow with the circles.
    std::printf("  cpu renderer's storage  %7.1f  (besides the %d x %d image, %zu bytes)\n",
                perCircle(rasterBytes), kWidth, kHeight, size_t(cpu.stride) * kHeight * sizeof(uint32_t));
    std::printf("  coverage vertex data    %7.1f\n",
                perCircle(mesh.vertices.size() * sizeof(kit::CoverageVertex) + mesh.indices.size() * 4));
    std::printf("  tessellated vertex data %7.1f\n", perCircle(triangles.size() * sizeof(kit::Vertex)));
    // The app is a local, so the context drops its pointer before it dies.
    kit::context().app = nullptr;
}

}  // namespace bench
