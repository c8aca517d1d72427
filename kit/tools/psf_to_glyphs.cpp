// Build-time tool: turns a PSF console font (version 1 or 2, 8 pixels wide) into the C++
// table of printable-ASCII glyphs that the kit's bitmap text is drawn from. The font is read
// at build time only, so the program needs nothing from the system's fonts when it runs.
//
//   psf_to_glyphs FONT.psf OUT.cpp
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

struct Font {
    unsigned glyphCount = 0, height = 0, width = 0, bytesPerGlyph = 0;
    const uint8_t* glyphs = nullptr;
    std::map<uint32_t, unsigned> glyphOfCodepoint;
};

uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

bool parsePsf1(const std::vector<uint8_t>& d, Font& f) {
    if (d.size() < 4 || d[0] != 0x36 || d[1] != 0x04) return false;
    const uint8_t mode = d[2];
    f.glyphCount = (mode & 0x01) ? 512 : 256;
    f.height = f.bytesPerGlyph = d[3];
    f.width = 8;
    const size_t tableAt = 4 + size_t(f.glyphCount) * f.bytesPerGlyph;
    if (d.size() < tableAt) return false;
    f.glyphs = d.data() + 4;
    if (!(mode & 0x02)) {  // no Unicode table: positions are code points
        for (unsigned g = 0; g < f.glyphCount; ++g) f.glyphOfCodepoint[g] = g;
        return true;
    }
    size_t at = tableAt;
    for (unsigned g = 0; g < f.glyphCount && at + 1 < d.size(); ++g) {
        bool inSequence = false;
        for (; at + 1 < d.size(); at += 2) {
            const uint16_t u = d[at] | d[at + 1] << 8;
            if (u == 0xFFFF) {
                at += 2;
                break;
            }
            if (u == 0xFFFE) {
                inSequence = true;
                continue;
            }
            if (!inSequence) f.glyphOfCodepoint.emplace(u, g);
        }
    }
    return true;
}

bool decodeUtf8(const std::vector<uint8_t>& d, size_t& at, uint32_t& cp) {
    const uint8_t b = d[at++];
    int more = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (more < 0) return false;
    cp = more == 0 ? b : b & (0x3F >> more);
    for (; more > 0; --more) {
        if (at >= d.size()) return false;
        cp = cp << 6 | (d[at++] & 0x3F);
    }
    return true;
}

bool parsePsf2(const std::vector<uint8_t>& d, Font& f) {
    if (d.size() < 32 || le32(d.data()) != 0x864AB572u) return false;
    const uint32_t headerSize = le32(&d[8]), flags = le32(&d[12]);
    f.glyphCount = le32(&d[16]);
    f.bytesPerGlyph = le32(&d[20]);
    f.height = le32(&d[24]);
    f.width = le32(&d[28]);
    const size_t tableAt = headerSize + size_t(f.glyphCount) * f.bytesPerGlyph;
    if (d.size() < tableAt) return false;
    f.glyphs = d.data() + headerSize;
    if (!(flags & 1)) {
        for (unsigned g = 0; g < f.glyphCount; ++g) f.glyphOfCodepoint[g] = g;
        return true;
    }
    size_t at = tableAt;
    for (unsigned g = 0; g < f.glyphCount && at < d.size(); ++g) {
        bool inSequence = false;
        while (at < d.size()) {
            if (d[at] == 0xFF) {
                ++at;
                break;
            }
            if (d[at] == 0xFE) {
                ++at;
                inSequence = true;
                continue;
            }
            uint32_t cp;
            if (!decodeUtf8(d, at, cp)) return false;
            if (!inSequence) f.glyphOfCodepoint.emplace(cp, g);
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FONT.psf OUT.cpp\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), {});
    Font font;
    if (!parsePsf2(data, font) && !parsePsf1(data, font)) {
        std::fprintf(stderr, "%s: not a PSF font\n", argv[1]);
        return 1;
    }
    if (font.width != 8 || font.bytesPerGlyph != font.height || font.height > 32) {
        std::fprintf(stderr, "%s: need a font 8 pixels wide, got %ux%u\n", argv[1], font.width, font.height);
        return 1;
    }
    std::vector<std::vector<uint8_t>> rows;
    for (uint32_t c = 0x20; c <= 0x7E; ++c) {
        auto it = font.glyphOfCodepoint.find(c);
        if (it == font.glyphOfCodepoint.end()) {
            std::fprintf(stderr, "%s: no glyph for U+%04X\n", argv[1], c);
            return 1;
        }
        const uint8_t* g = font.glyphs + size_t(it->second) * font.bytesPerGlyph;
        rows.emplace_back(g, g + font.height);
    }
    // The baseline sits under the capital H, the tallest letter without a descender.
    unsigned ascent = 0;
    for (unsigned r = 0; r < font.height; ++r)
        if (rows['H' - 0x20][r]) ascent = r + 1;

    std::ofstream out(argv[2]);
    out << "// Generated from a PSF console font by kit/tools/psf_to_glyphs.cpp; do not edit.\n"
        << "// clang-format off\n"
        << "#include \"core/font.h\"\n\nnamespace kit {\n\n"
        << "const FontFace kFont = {" << font.width << ", " << font.height << ", " << ascent << ", {\n";
    char buf[8];
    for (size_t i = 0; i < rows.size(); ++i) {
        out << "    {";
        for (unsigned r = 0; r < font.height; ++r) {
            std::snprintf(buf, sizeof buf, "0x%02X", rows[i][r]);
            out << buf << (r + 1 < font.height ? "," : "");
        }
        out << "},  // '" << (i == 0 ? std::string("space") : std::string(1, char(0x20 + i))) << "'\n";
    }
    out << "}};\n\n}  // namespace kit\n";
    return out ? 0 : 1;
}
