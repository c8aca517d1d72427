// cpu_frame: the desktop CPU renderer's pixels for a draw list the test page handed out, so
// that a web test can hold the browser's frame to them.
//
//   cpu_frame LIST WIDTH HEIGHT PIXELS.ppm EDGES.pgm
//
// LIST is the test page's text form of a frame (a file, or - for stdin): a line
// "background r g b a", then one line a shape, "kind r g b a resolution glyph x y x2 y2" (x2
// y2 a disc's radius and 0, a line's end, a glyph's 0 0), with the coordinates as hexadecimal floats, which
// read back to the same bits. The page writes it (test_hooks.cpp); the web tests' Python reads it too
// (browser.py).
//
// PIXELS.ppm gets the frame as binary RGB, top row first, one window unit a pixel. EDGES.pgm
// marks with 255 every pixel that a disc's or a line's outline passes within 0.75 of (just
// over half a pixel's diagonal), the render tier's own mask (frame_compare.h), and 0 every
// other pixel: those are covered fully or not at all, so every renderer must draw them to the
// bit. A malformed line is an error (exit status 2), never skipped.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/band_pool.h"
#include "core/draw_list.h"
#include "core/raster.h"
#include "desktop/cores.h"
#include "frame_compare.h"

namespace {

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "cpu_frame: %s\n", why.c_str());
    std::exit(2);
}

bool readLevel(std::istringstream& in, uint8_t& level) {
    int v;
    if (!(in >> v) || v < 0 || v > 255) return false;
    level = static_cast<uint8_t>(v);
    return true;
}

bool readColor(std::istringstream& in, kit::Rgba8& c) {
    return readLevel(in, c.r) && readLevel(in, c.g) && readLevel(in, c.b) && readLevel(in, c.a);
}

// Hexadecimal (or decimal) floats, to the bit; nan and inf as printf writes them.
bool readFloat(std::istringstream& in, float& v) {
    std::string word;
    if (!(in >> word)) return false;
    char* end = nullptr;
    errno = 0;
    v = std::strtof(word.c_str(), &end);
    return end == word.c_str() + word.size() && !word.empty() && errno != ERANGE;
}

bool parseShape(const std::string& kind, std::istringstream& in, kit::Shape& s) {
    if (kind == "disc")
        s.kind = kit::ShapeKind::Disc;
    else if (kind == "line")
        s.kind = kit::ShapeKind::Line;
    else if (kind == "glyph")
        s.kind = kit::ShapeKind::Glyph;
    else
        return false;
    int resolution, glyph;
    if (!readColor(in, s.color) || !(in >> resolution >> glyph) || resolution < 0 || resolution > 65535 ||
        glyph < 0 || glyph > 255)
        return false;
    s.resolution = static_cast<uint16_t>(resolution);
    s.glyph = static_cast<char>(static_cast<unsigned char>(glyph));
    kit::Point second;
    if (!readFloat(in, s.at.x) || !readFloat(in, s.at.y) || !readFloat(in, second.x) ||
        !readFloat(in, second.y))
        return false;
    s.setSecond(second);
    return true;
}

kit::DrawList parseList(std::istream& text) {
    kit::DrawList list;
    bool background = false;
    std::string line;
    for (int number = 1; std::getline(text, line); ++number) {
        std::istringstream in(line);
        std::string kind, rest;
        if (!(in >> kind)) continue;  // the text ends with a newline
        bool ok;
        if (kind == "background") {
            ok = !background && list.shapes.empty() && readColor(in, list.background);
            background = true;
        } else {
            kit::Shape s{};
            ok = background && parseShape(kind, in, s);
            list.shapes.push_back(s);
        }
        if (!ok || in >> rest) fail("line " + std::to_string(number) + " is not a frame's line: " + line);
    }
    if (!background) fail("the list has no background line");
    return list;
}

void writeImage(const char* path, const char* magic, int width, int height,
                const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << magic << "\n" << width << " " << height << "\n255\n";
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) fail(std::string("cannot write ") + path);
}

int readSize(const char* text) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (*end || v < 1 || v > 16384) fail(std::string("not an image size: ") + text);
    return int(v);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) fail("usage: cpu_frame LIST WIDTH HEIGHT PIXELS.ppm EDGES.pgm");
    const int width = readSize(argv[2]), height = readSize(argv[3]);
    kit::DrawList list;
    if (std::string(argv[1]) == "-") {
        list = parseList(std::cin);
    } else {
        std::ifstream in(argv[1]);
        if (!in) fail(std::string("cannot read ") + argv[1]);
        list = parseList(in);
    }

    std::vector<uint32_t> argb(size_t(width) * height);
    kit::BandPool pool(kit::desktop::coresAvailable());
    kit::rasterize(list, argb.data(), width, height, width, pool);
    std::vector<uint8_t> rgb(argb.size() * 3);
    for (size_t i = 0; i < argb.size(); ++i) {
        rgb[i * 3] = uint8_t(argb[i] >> 16);
        rgb[i * 3 + 1] = uint8_t(argb[i] >> 8);
        rgb[i * 3 + 2] = uint8_t(argb[i]);
    }
    writeImage(argv[4], "P6", width, height, rgb);
    writeImage(argv[5], "P5", width, height, frame_compare::edgeMask(list, width, height));
    return 0;
}
