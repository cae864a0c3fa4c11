/*
 * Matrix arithmetic for the renderer, and wrappers that create and free shader programs, textures
 * and render targets. Matrices are stored column by column and act on column vectors, so in a
 * product the right-hand factor applies first. The GL functions need a current context and change
 * its bindings; in particular, making a target leaves the window's frame buffer bound. A handle of
 * 0 stands for nothing made, which the freeing functions skip.
 */
#include "backends/desktop/Gl.h"

#include <cmath>

#include "platform/core/Log.h"

namespace el::desktop {

// An element sits at column * 4 + row, so the translation fills the fourth column, 12 to 14.
Mat4 Mat4::translate(Vec3 t) {
  Mat4 r;
  r.m[12] = t.x;
  r.m[13] = t.y;
  r.m[14] = t.z;
  return r;
}

Mat4 Mat4::scale(Vec3 s) {
  Mat4 r;
  r.m[0] = s.x;
  r.m[5] = s.y;
  r.m[10] = s.z;
  return r;
}

// The columns of a rotation matrix are the rotated axes, so turning the three unit vectors gives
// the matrix directly.
Mat4 Mat4::rotate(Quat q) {
  Mat4 r;
  Vec3 x = q * Vec3{1, 0, 0}, y = q * Vec3{0, 1, 0}, z = q * Vec3{0, 0, 1};
  r.m[0] = x.x, r.m[1] = x.y, r.m[2] = x.z;
  r.m[4] = y.x, r.m[5] = y.y, r.m[6] = y.z;
  r.m[8] = z.x, r.m[9] = z.y, r.m[10] = z.z;
  return r;
}

// Maps the box onto -1 to 1 on each axis. For x from 0 to 800 the factor is 0.0025 and the offset
// -1, so 400 lands on 0. Opposite sides must differ, or this divides by zero.
Mat4 Mat4::ortho(float l, float r, float b, float t, float n, float f) {
  Mat4 o;
  o.m[0] = 2 / (r - l);
  o.m[5] = 2 / (t - b);
  o.m[10] = -2 / (f - n);
  o.m[12] = -(r + l) / (r - l);
  o.m[13] = -(t + b) / (t - b);
  o.m[14] = -(f + n) / (f - n);
  return o;
}

// `fovY` is in degrees. m[11] copies the view depth into w for the perspective divide. With n = 1
// and f = 3, m[10] is 2 and m[14] is -3: depth 1 gives (2 - 3) / 1 = -1 and depth 3 gives (6 - 3)
// / 3 = 1.
Mat4 Mat4::perspective(float fovY, float aspect, float n, float f) {
  // GL's usual projection with the z axis turned around: view space here looks along +z.
  float t = 1.0f / std::tan(fovY * kDeg2Rad / 2);
  Mat4 p;
  p.m[0] = t / aspect;
  p.m[5] = t;
  p.m[10] = (f + n) / (f - n);
  p.m[11] = 1;
  p.m[14] = -2 * f * n / (f - n);
  p.m[15] = 0;
  return p;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * o.m[c * 4 + k];
      r.m[c * 4 + row] = s;
    }
  return r;
}

// Does not divide by w, so it suits matrices that move, turn and scale but not a perspective one.
Vec3 Mat4::transformPoint(Vec3 p) const {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
          m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Leaves out the translation, as a direction has no place; a scale in the matrix still changes its
// length.
Vec3 Mat4::transformDirection(Vec3 d) const {
  return {m[0] * d.x + m[4] * d.y + m[8] * d.z, m[1] * d.x + m[5] * d.y + m[9] * d.z,
          m[2] * d.x + m[6] * d.y + m[10] * d.z};
}

Mat4 worldMatrix(Vec3 position, Quat rotation, Vec3 s) {
  return Mat4::translate(position) * Mat4::rotate(rotation) * Mat4::scale(s);
}

// Undoes the camera's placement in reverse order: move back first, then turn back. An unrotated
// camera at z = -5 sees the world's origin at z = 5.
Mat4 viewMatrix(Vec3 position, Quat rotation) {
  return Mat4::rotate(rotation.inverse()) * Mat4::translate(-position);
}

namespace {
// Whether a shader compiled or a program linked (`status`); when not, its info log is logged
// with what failed ("compile", "link") and it is deleted.
template <class Get, class InfoLog, class Delete>
bool succeeded(GLuint id, GLenum status, Get get, InfoLog infoLog, Delete del, const char* name,
               const char* what) {
  GLint ok = 0;
  get(id, status, &ok);
  if (ok) return true;
  char msg[2048];
  // GL cuts a longer message to the buffer's size and ends it with a zero.
  infoLog(id, sizeof msg, nullptr, msg);
  Log::error(std::string("Shader ") + name + " does not " + what + ": " + msg);
  del(id);
  return false;
}

GLuint compile(const char* name, GLenum kind, const char* src) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  return succeeded(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, glDeleteShader, name,
                   "compile")
             ? s
             : 0;
}
}  // namespace

GLuint makeProgram(const char* name, const char* vertex, const char* fragment) {
  GLuint v = compile(name, GL_VERTEX_SHADER, vertex),
         f = compile(name, GL_FRAGMENT_SHADER, fragment);
  if (!v || !f) return 0;
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Once the program is linked its shaders are no longer needed. GL only marks attached shaders
  // for deletion, so they go when the program does.
  glDeleteShader(v);
  glDeleteShader(f);
  return succeeded(p, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, glDeleteProgram, name,
                   "link")
             ? p
             : 0;
}

// Null `pixels` reserves storage with undefined content, which is how Target::make() gets a
// texture to draw into.
Texture makeTexture(int w, int h, const void* pixels, GLenum format, bool linear) {
  Texture t{0, w, h};
  glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  // Rows are packed without padding. A 3-pixel RGB row has 9 bytes, where GL's default alignment
  // of 4 would step 12.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  GLenum internal = format == GL_RED ? GL_R8 : format == GL_RGB ? GL_RGB8 : GL_RGBA8;
  glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
  GLint filter = linear ? GL_LINEAR : GL_NEAREST;
  // GL's default shrinking filter expects mipmaps. None are made here, so without this the texture
  // would be incomplete and could not be sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

void freeTexture(Texture& t) {
  if (t.id) glDeleteTextures(1, &t.id);
  t = {};
}

// Frees the old buffers first, so it also serves to resize. False when the driver rejects the
// combination; the objects then stay until release().
bool Target::make(int w, int h, bool withDepth) {
  release();
  color = makeTexture(w, h, nullptr, GL_RGBA);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color.id, 0);
  if (withDepth) {
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
  }
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return ok;
}

void Target::release() {
  if (fbo) glDeleteFramebuffers(1, &fbo);
  if (depth) glDeleteRenderbuffers(1, &depth);
  fbo = depth = 0;
  freeTexture(color);
}

}  // namespace el::desktop
