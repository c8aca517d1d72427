// render_gl2.cpp: the OpenGL 2.1 backend. It draws a DrawList, nothing else: no window, no
// input, no state of the kit's own beyond its texture, program and vertex storage.
//
// Every shape of a frame goes into one vertex list, drawn with one call in list order, so
// blending and overlap are exactly those of one call per shape. Blending is source-alpha over.
// Small polygons carry each shape in its own frame and a GLSL 1.20 fragment program computes
// each pixel's coverage (text as runs of pixels, so it needs no texture). A pixel that a
// shape covers fully gets coverage exactly 1, so its blend is the plain blend equation's.
#define GL_GLEXT_PROTOTYPES 1
#include "render_gl2.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <vector>

#include "core/coverage_mesh.h"

namespace kit::gl2 {

namespace {

const char* const kVertexShader = R"(#version 120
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
// of the pixel centre to the shape's edge; a pixel half a unit or more inside is exactly 1.
const char* const kFragmentShader = R"(#version 120
varying vec4 v_color;
varying vec2 v_local;
varying vec4 v_shape;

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
float polygonCoverage(vec2 p, float radius, float sides, float apothem) {
    float len = length(p);
    if (len >= radius + 0.5) return 0.0;
    float sector = 6.28318531 / sides;
    float a = (fract(angleOf(p) * (sides / 6.28318531)) - 0.5) * sector;  // from the nearest edge's normal
    // cos(a) for |a| <= pi / 3, within 4e-5
    float a2 = a * a;
    float cosA = 1.0 + a2 * (-0.5 + a2 * (1.0 / 24.0 + a2 * (-1.0 / 720.0)));
    return clamp(0.5 - (len * cosA - apothem), 0.0, 1.0);
}

// A segment one unit wide: the pixel's overlap along it times its overlap across it.
float lineCoverage(vec2 q, float len) {
    float along = clamp(min(q.x + 0.5, len) - max(q.x - 0.5, 0.0), 0.0, 1.0);
    float across = clamp(1.0 - abs(q.y), 0.0, 1.0);
    return along * across;
}

void main() {
    float coverage;
    if (v_shape.x < 0.5)
        coverage = polygonCoverage(v_local, v_shape.y, v_shape.z, v_shape.w);
    else
        coverage = lineCoverage(v_local, v_shape.y);
    if (coverage <= 0.0) discard;
    gl_FragColor = vec4(v_color.rgb, v_color.a * coverage);
}
)";

enum Attribute : GLuint { kPosition = 0, kColor = 1, kLocal = 2, kShape = 3 };

struct Backend {
    GLuint program = 0;
    GLint scaleUniform = -1;
    CoverageMesh quads;
};
Backend backend;

bool atLeastGl21() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    return version && std::sscanf(version, "%d.%d", &major, &minor) == 2 &&
           (major > 2 || (major == 2 && minor >= 1));
}

GLuint compile(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = "";
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "coverage shader: %s\n", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint buildProgram() {
    const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    GLuint program = 0;
    if (vs && fs) {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glBindAttribLocation(program, kPosition, "a_position");
        glBindAttribLocation(program, kColor, "a_color");
        glBindAttribLocation(program, kLocal, "a_local");
        glBindAttribLocation(program, kShape, "a_shape");
        glLinkProgram(program);
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            glDeleteProgram(program);
            program = 0;
        }
    }
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return program;
}

void drawCoverage(const DrawList& list, int windowWidth, int windowHeight) {
    buildCoverageMesh(list, backend.quads);
    if (backend.quads.indices.empty()) return;
    glUseProgram(backend.program);
    glUniform2f(backend.scaleUniform, 2.0f / windowWidth, -2.0f / windowHeight);
    const CoverageVertex* v = backend.quads.vertices.data();
    const GLsizei stride = sizeof(CoverageVertex);
    for (GLuint a : {kPosition, kColor, kLocal, kShape}) glEnableVertexAttribArray(a);
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride, &v->x);
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, &v->color);
    glVertexAttribPointer(kLocal, 2, GL_FLOAT, GL_FALSE, stride, &v->localX);
    glVertexAttribPointer(kShape, 4, GL_FLOAT, GL_FALSE, stride, &v->kind);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(backend.quads.indices.size()), GL_UNSIGNED_INT,
                   backend.quads.indices.data());
    for (GLuint a : {kPosition, kColor, kLocal, kShape}) glDisableVertexAttribArray(a);
    glUseProgram(0);
}

}  // namespace

bool init(const char** whyNot) {
    if (!atLeastGl21()) {
        *whyNot = "OpenGL 2.1 or later is needed";
        return false;
    }
    backend.program = buildProgram();
    if (!backend.program) {
        *whyNot = "the coverage program did not build";
        return false;
    }
    backend.scaleUniform = glGetUniformLocation(backend.program, "u_scale");
    return true;
}

void shutdown() {
    if (backend.program) glDeleteProgram(backend.program);
    backend = Backend{};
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
    drawCoverage(list, windowWidth, windowHeight);
}

}  // namespace kit::gl2
