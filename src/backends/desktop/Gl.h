#pragma once
// OpenGL helpers of the desktop renderer: shader programs, textures, a 4x4 matrix. Only the
// desktop backend includes this header (it pulls in the GL loader).

#include <epoxy/gl.h>

#include <cstdint>
#include <string>

#include "backends/desktop/Mat4.h"

namespace el::desktop {

// Compiles and links a program; on failure logs the driver's message and returns 0.
GLuint makeProgram(const char* name, const char* vertex, const char* fragment);

// An RGBA8 (or R8) texture with its size.
struct Texture {
  GLuint id = 0;
  int width = 0, height = 0;
};
Texture makeTexture(int w, int h, const void* pixels, GLenum format, bool linear = true);
void freeTexture(Texture& t);

// A colour texture with a frame buffer around it: the renderer draws every frame into one so
// screenshots and the snapshot effect read what was drawn.
struct Target {
  GLuint fbo = 0, depth = 0;
  Texture color;
  bool make(int w, int h, bool withDepth);
  void release();
};

}  // namespace el::desktop
