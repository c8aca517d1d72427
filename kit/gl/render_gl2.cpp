// render_gl2.cpp: the OpenGL backend, for desktop OpenGL 2.1 and for OpenGL ES 2.0 / WebGL 1
// from the same source. It draws a DrawList, nothing else: no window, no input, no state of
// the kit's own beyond its program and two buffer objects.
//
// Every shape of a frame goes into one vertex list, drawn in list order, so blending and
// overlap are exactly those of one call per shape. Blending is source-alpha over. Small
// polygons carry each shape in its own frame and a fragment program computes each pixel's
// coverage (text as runs of pixels, so it needs no texture). A pixel that a shape covers fully
// gets coverage exactly 1, so its blend is the plain blend equation's.
//
// Only what both APIs share: buffer objects, generic attributes, 16-bit indices (a frame with
// more vertices than they reach is drawn in several calls, still in order), no fixed-function
// state and no client-side arrays. The shaders are written once in the common subset of GLSL
// 1.20 and GLSL ES 1.00; a version prelude picked from the context's GL_VERSION goes first.
#include "gl/render_gl2.h"

#include "gl/gl_platform.h"

#include "gl/gl_api.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/coverage_mesh.h"
#include "core/device_pixels.h"

namespace kit::gl2 {

namespace {

const char* const kDesktopPrelude = "#version 120\n";
// Fragment shaders of ES have no default float precision; coverage needs more than mediump's
// 10 bits to keep interiors at exactly 1.
const char* const kEsPrelude =
    "#version 100\n"
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\n"
    "precision highp float;\n"
    "#else\n"
    "precision mediump float;\n"
    "#endif\n";

const char* const kVertexShader = R"(
uniform vec2 u_scale;
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_local;
attribute vec4 a_shape;
varying vec4 v_color;
varying vec2 v_local;
varying vec4 v_shape;
void main() {
    // Window units, origin top-left, y down, as glOrtho(0, w, h, 0) gives.
    gl_Position = vec4(a_position * u_scale + vec2(-1.0, 1.0), 0.0, 1.0);
    v_color = a_color;
    v_local = a_local;
    v_shape = a_shape;
}
)";

// Coverage is the fraction of the pixel inside the shape, estimated from the signed distance
// of the pixel centre to the shape's edge; a pixel half a pixel or more inside is exactly 1.
// Distances are in window units; s converts them to framebuffer pixels, so a high-density
// framebuffer gets edges one of its own pixels wide. At s = 1 every product by s is exact.
const char* const kFragmentShader = R"(
varying vec4 v_color;
varying vec2 v_local;
varying vec4 v_shape;
uniform float u_pixelsPerUnit;

// atan(p.y, p.x) within 2e-6 radians: a polynomial, far cheaper than the built-in on
// software rasterizers, which evaluate every branch of the program for every pixel.
float angleOf(vec2 p) {
    vec2 a = abs(p);
    float t = min(a.x, a.y) / max(max(a.x, a.y), 1.0e-30);
    float t2 = t * t;
    float r = t * (0.99997726 + t2 * (-0.33262347 + t2 * (0.19354346 + t2 * (-0.11643287
              + t2 * (0.05265332 + t2 * -0.01172120)))));
    if (a.y > a.x) r = 1.57079633 - r;
    if (p.x < 0.0) r = 3.14159265 - r;
    return p.y < 0.0 ? -r : r;
}

// The regular polygon with vertices at angles k * sector, as the tessellated fan has it.
// Within the wedge of one edge, that edge is the nearest, so its distance decides.
float polygonCoverage(vec2 p, float radius, float sides, float apothem, float s) {
    float len = length(p);
    if (len >= radius + 0.5 / s) return 0.0;
    float sector = 6.28318531 / sides;
    float a = (fract(angleOf(p) * (sides / 6.28318531)) - 0.5) * sector;  // from the nearest edge's normal
    // cos(a) for |a| <= pi / 3, within 4e-5
    float a2 = a * a;
    float cosA = 1.0 + a2 * (-0.5 + a2 * (1.0 / 24.0 + a2 * (-1.0 / 720.0)));
    return clamp(0.5 - (len * cosA - apothem) * s, 0.0, 1.0);
}

// A segment one unit wide: the pixel's overlap along it times its overlap across it, for a
// pixel h = 1 / (2 s) units either side of its centre.
float lineCoverage(vec2 q, float len, float s) {
    float h = 0.5 / s;
    float along = clamp((min(q.x + h, len) - max(q.x - h, 0.0)) * s, 0.0, 1.0);
    float across = clamp((0.5 + h - abs(q.y)) * s, 0.0, min(s, 1.0));
    return along * across;
}

void main() {
    float s = u_pixelsPerUnit;
    float coverage;
    if (v_shape.x < 0.5)
        coverage = polygonCoverage(v_local, v_shape.y, v_shape.z, v_shape.w, s);
    else
        coverage = lineCoverage(v_local, v_shape.y, s);
    if (coverage <= 0.0) discard;
    gl_FragColor = vec4(v_color.rgb, v_color.a * coverage);
}
)";

enum Attribute : GLuint { kPosition = 0, kColor = 1, kLocal = 2, kShape = 3 };
constexpr GLuint kAttributes[] = {kPosition, kColor, kLocal, kShape};
constexpr uint32_t kIndexReach = 65536;  // vertices one GL_UNSIGNED_SHORT draw can address

struct Backend {
    GLuint program = 0;
    GLint scaleUniform = -1, pixelsPerUnitUniform = -1;
    GLuint vertexBuffer = 0, indexBuffer = 0;
    CoverageMesh quads;
    std::vector<uint16_t> indices;  // rebased to each batch's first vertex
    struct Batch {
        uint32_t firstVertex;
        size_t firstIndex, count;
    };
    std::vector<Batch> batches;
};
Backend backend;

struct Version {
    bool es = false;
    int major = 0, minor = 0;
};

// "MAJOR.MINOR" at the start of `s`; false where it is not there. Not sscanf: in a page, its
// floating-point parsing would cost more of the download than the whole GL renderer.
bool leadingVersion(const char* s, int& major, int& minor) {
    const auto number = [&s](int& n) {
        if (*s < '0' || *s > '9') return false;
        for (n = 0; *s >= '0' && *s <= '9' && n < 100000; ++s) n = n * 10 + (*s - '0');
        return true;
    };
    if (!number(major) || *s++ != '.' || !number(minor)) {
        major = minor = 0;
        return false;
    }
    return true;
}

// "2.1 Mesa 22.3.6", "OpenGL ES 2.0 (WebGL 1.0 (OpenGL ES 2.0 Chromium))", ...
Version contextVersion() {
    Version v;
    const char* s = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!s) return v;
    const char* const esPrefix = "OpenGL ES ";
    if (std::strncmp(s, esPrefix, std::strlen(esPrefix)) == 0) {
        v.es = true;
        s += std::strlen(esPrefix);
    }
    leadingVersion(s, v.major, v.minor);
    return v;
}

bool enough(const Version& v) {
    const int want = v.es ? 20 : 21;
    return v.major * 10 + v.minor >= want;
}

GLuint compile(GLenum type, const char* prelude, const char* source, const char* what, std::string& whyNot) {
    const GLuint shader = glCreateShader(type);
    const char* parts[] = {prelude, source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = "";
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        whyNot = std::string(what) + " shader did not compile: " + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

unsigned buildProgram(const char* what, const char* vertexSource, const char* fragmentSource,
                      std::initializer_list<AttributeAt> attributes, std::string& whyNot,
                      const char* prelude) {
    if (!prelude) prelude = contextVersion().es ? kEsPrelude : kDesktopPrelude;
    whyNot.clear();
    const std::string name = std::string("the ") + what;
    const GLuint vs = compile(GL_VERTEX_SHADER, prelude, vertexSource, (name + " vertex").c_str(), whyNot);
    const GLuint fs =
        vs ? compile(GL_FRAGMENT_SHADER, prelude, fragmentSource, (name + " fragment").c_str(), whyNot) : 0;
    GLuint program = 0;
    if (vs && fs) {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        for (const AttributeAt& a : attributes) glBindAttribLocation(program, a.location, a.name);
        glLinkProgram(program);
        // Checked on its own: with a warm shader cache, compiling can report success for
        // shaders that then fail to link.
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = "";
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
            whyNot = name + " program did not link: " + log;
            glDeleteProgram(program);
            program = 0;
        }
    }
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return program;
}

void readContext(GlOffer& offer) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version || !leadingVersion(version, offer.major, offer.minor)) offer.major = offer.minor = 0;
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    offer.renderer = renderer ? renderer : "";
}

namespace {

// Splits the frame into draws whose vertices a 16-bit index reaches: a new batch starts at
// the first triangle that reaches beyond the current one, from that triangle's lowest vertex.
void batch(const CoverageMesh& mesh) {
    backend.indices.resize(mesh.indices.size());
    backend.batches.clear();
    uint32_t base = 0;
    size_t first = 0;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const uint32_t* tri = &mesh.indices[t];
        const uint32_t lo = std::min({tri[0], tri[1], tri[2]}), hi = std::max({tri[0], tri[1], tri[2]});
        if (lo < base || hi - base >= kIndexReach) {
            if (t > first) backend.batches.push_back({base, first, t - first});
            base = lo;
            first = t;
        }
        for (int k = 0; k < 3; ++k) backend.indices[t + k] = static_cast<uint16_t>(tri[k] - base);
    }
    if (mesh.indices.size() > first) backend.batches.push_back({base, first, mesh.indices.size() - first});
}

void drawCoverage(const DrawList& list, float pixelsPerUnit, int windowWidth, int windowHeight) {
    buildCoverageMesh(list, backend.quads);
    if (backend.quads.indices.empty()) return;
    batch(backend.quads);
    glUseProgram(backend.program);
    glUniform2f(backend.scaleUniform, 2.0f / windowWidth, -2.0f / windowHeight);
    glUniform1f(backend.pixelsPerUnitUniform, pixelsPerUnit);
    glBindBuffer(GL_ARRAY_BUFFER, backend.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, backend.quads.vertices.size() * sizeof(CoverageVertex),
                 backend.quads.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, backend.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, backend.indices.size() * sizeof(uint16_t), backend.indices.data(),
                 GL_STREAM_DRAW);
    for (GLuint a : kAttributes) glEnableVertexAttribArray(a);
    const GLsizei stride = sizeof(CoverageVertex);
    for (const Backend::Batch& b : backend.batches) {
        auto at = [&](size_t member) {
            return reinterpret_cast<const void*>(b.firstVertex * sizeof(CoverageVertex) + member);
        };
        glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(CoverageVertex, x)));
        glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              at(offsetof(CoverageVertex, color)));
        glVertexAttribPointer(kLocal, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(CoverageVertex, localX)));
        glVertexAttribPointer(kShape, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(CoverageVertex, kind)));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.count), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(b.firstIndex * sizeof(uint16_t)));
    }
    for (GLuint a : kAttributes) glDisableVertexAttribArray(a);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glUseProgram(0);
}

}  // namespace

bool init(std::string& whyNot) {
    const Version v = contextVersion();
    if (!enough(v)) {
        const char* got = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        whyNot = std::string("OpenGL 2.1 or OpenGL ES 2.0 or later is needed; the context has ") +
                 (got ? got : "no version");
        return false;
    }
    backend.program = buildProgram(
        "coverage", kVertexShader, kFragmentShader,
        {{kPosition, "a_position"}, {kColor, "a_color"}, {kLocal, "a_local"}, {kShape, "a_shape"}}, whyNot);
    if (!backend.program) return false;
    backend.scaleUniform = glGetUniformLocation(backend.program, "u_scale");
    backend.pixelsPerUnitUniform = glGetUniformLocation(backend.program, "u_pixelsPerUnit");
    glGenBuffers(1, &backend.vertexBuffer);
    glGenBuffers(1, &backend.indexBuffer);
    return true;
}

void shutdown() {
    if (backend.program) glDeleteProgram(backend.program);
    if (backend.vertexBuffer) glDeleteBuffers(1, &backend.vertexBuffer);
    if (backend.indexBuffer) glDeleteBuffers(1, &backend.indexBuffer);
    backend = Backend{};
}

void tryProgram(GlOffer& offer) {
    std::string why;
    const bool built = init(why);
    offer.program = built ? GlOffer::Program::Built : GlOffer::Program::Failed;
    if (!built) offer.programProblem = why;
    shutdown();
}

void drawFrame(const DrawList& list, int framebufferWidth, int framebufferHeight, int windowWidth,
               int windowHeight) {
    if (framebufferWidth <= 0 || framebufferHeight <= 0 || windowWidth <= 0 || windowHeight <= 0)
        return;  // minimised: nothing to draw into
    glViewport(0, 0, framebufferWidth, framebufferHeight);
    const Rgba8 bg = list.background;
    glClearColor(bg.r / 255.0f, bg.g / 255.0f, bg.b / 255.0f, bg.a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    drawCoverage(list, pixelsPerUnit(framebufferWidth, framebufferHeight, windowWidth, windowHeight),
                 windowWidth, windowHeight);
}

void GlPlatform::drawWithGl(const DrawList& list, Size framebuffer, Size window) {
    drawFrame(list, framebuffer.width, framebuffer.height, window.width, window.height);
}

}  // namespace kit::gl2
