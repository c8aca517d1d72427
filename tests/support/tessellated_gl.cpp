// Draws a frame through the fixed-function pipeline from vertices in client memory.
// drawTessellated() uploads the atlas on first use, clears to the background, maps window units to
// the viewport and issues a single draw call for all the triangles. The texture name outlives the
// call, so later draws and releaseTessellated() need the context that was current at the upload,
// or one sharing its textures.
#define GL_GLEXT_PROTOTYPES 1
#include "tessellated_gl.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <vector>

#include "font_atlas.h"
#include "tessellate.h"

namespace reference {

namespace {

// 0 means not uploaded yet.
GLuint atlasTexture = 0;
// Kept between frames so that its memory is reused.
std::vector<kit::Vertex> triangles;

void uploadAtlas() {
    const kit::FontAtlas& atlas = kit::fontAtlas();
    glGenTextures(1, &atlasTexture);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    // The default alignment of 4 would misread one-byte texels whenever the atlas width is not a
    // multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Nearest: glyphs stay crisp bitmaps, never smoothed.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, atlas.width, atlas.height, 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                 atlas.alpha.data());
}

}  // namespace

void drawTessellated(const kit::DrawList& list, int framebufferWidth, int framebufferHeight, int windowWidth,
                     int windowHeight) {
    if (framebufferWidth <= 0 || framebufferHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return;
    if (!atlasTexture) uploadAtlas();
    // A program left in use would replace the fixed-function stages set up below.
    glUseProgram(0);
    glViewport(0, 0, framebufferWidth, framebufferHeight);
    const kit::Rgba8 bg = list.background;
    glClearColor(bg.r / 255.0f, bg.g / 255.0f, bg.b / 255.0f, bg.a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom and top are swapped so that y grows downwards. A 1024-wide window on a 2048-wide
    // framebuffer makes each unit two pixels across.
    glOrtho(0, windowWidth, windowHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    // Line quads wind the opposite way to discs and glyphs, so culling either side would lose
    // shapes.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    kit::tessellate(list, triangles);
    // The clear is already done, so a list without shapes still shows its background.
    if (triangles.empty()) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glEnable(GL_TEXTURE_2D);
    // An alpha-only texture leaves the vertex colour as it is and scales only its alpha.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // With a buffer bound, the pointers below would be taken as offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    const kit::Vertex* v = triangles.data();
    glVertexPointer(2, GL_FLOAT, sizeof(kit::Vertex), &v->x);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(kit::Vertex), &v->color);
    glTexCoordPointer(2, GL_FLOAT, sizeof(kit::Vertex), &v->u);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(triangles.size()));
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_TEXTURE_2D);
}

void releaseTessellated() {
    if (atlasTexture) glDeleteTextures(1, &atlasTexture);
    atlasTexture = 0;
}

}  // namespace reference
