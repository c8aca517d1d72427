// The OpenGL entry points the renderer calls. Linux's libGL and macOS's OpenGL framework export
// every 2.1 function; the browser's GLES 2 header declares its own. Windows' opengl32 exports only
// OpenGL 1.1, so there the rest come through a loader generated at build time (glad), which the platform
// fills from wglGetProcAddress once a context is current.
#pragma once

#if defined(__EMSCRIPTEN__)
#include <GLES2/gl2.h>
#elif defined(_WIN32)
#include <glad/gl.h>
#elif defined(__APPLE__)
#include <OpenGL/gl.h>
#include <OpenGL/glext.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#endif
