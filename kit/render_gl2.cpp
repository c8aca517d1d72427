// render_gl2.cpp: the OpenGL 2.1 backend. It draws a DrawList, nothing else: no window, no
// input, no state of the kit's own beyond its texture and vertex buffer.
//
// Every shape of a frame goes into one vertex list, drawn with one call in list order, so
// blending and overlap are exactly those of one call per shape. Shapes and text share the
// font atlas (it holds a white texel). Blending is source-alpha over.
#include "render_gl2.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/font.h"
#include "core/tessellate.h"

namespace kit::gl2 {

namespace {

struct Backend {
    Technique technique = Technique::Tessellated;
    GLuint atlasTexture = 0;
    std::vector<Vertex> vertices;
};
Backend backend;

bool atLeastGl21() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    return version && std::sscanf(version, "%d.%d", &major, &minor) == 2 &&
           (major > 2 || (major == 2 && minor >= 1));
}

void uploadAtlas() {
    const FontAtlas& atlas = fontAtlas();
    glGenTextures(1, &backend.atlasTexture);
    glBindTexture(GL_TEXTURE_2D, backend.atlasTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Nearest: glyphs stay crisp bitmaps, never smoothed.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, atlas.width, atlas.height, 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                 atlas.alpha.data());
}

void drawTessellated(const DrawList& list) {
    tessellate(list, backend.vertices);
    if (backend.vertices.empty()) return;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, backend.atlasTexture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    const Vertex* v = backend.vertices.data();
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &v->x);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), &v->color);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &v->u);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(backend.vertices.size()));
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

}  // namespace

bool init(Technique technique, const char** whyNot) {
    if (!atLeastGl21()) {
        *whyNot = "OpenGL 2.1 or later is needed";
        return false;
    }
    backend.technique = technique;
    uploadAtlas();
    return true;
}

void shutdown() {
    if (backend.atlasTexture) glDeleteTextures(1, &backend.atlasTexture);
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
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, windowWidth, windowHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    drawTessellated(list);
}

}  // namespace kit::gl2
