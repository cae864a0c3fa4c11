/*
 * Draws particle sprites as camera-facing squares, one instance per sprite. init() builds the
 * program and the vertex layout and has to succeed before draw(). Each draw() gathers the active
 * systems and sets the shared GL state, then drawBatch() packs the sprites of one blend mode into
 * a single buffer and issues one instanced call. systems_ and sprites_ are reused between frames,
 * and release() gives the GL objects back.
 */
#include "backends/desktop/ParticleRenderer.h"

#include <cstddef>

#include "platform/core/Runtime.h"

namespace el::desktop {

namespace {

static_assert(sizeof(ParticleSystem::Sprite) == 8 * sizeof(float),
              "sprites are uploaded as they are");

// The corner comes from the two low bits of the vertex number: 0 to 3 give (-1,-1), (1,-1), (-1,1)
// and (1,1), the order a triangle strip needs. Corners lie 2 apart, so the factor 0.5 makes size
// the full width.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 centre;
layout(location = 1) in float size;
layout(location = 2) in vec4 color;
uniform mat4 viewProj;
uniform vec3 right;
uniform vec3 up;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vec2 c = vec2((gl_VertexID & 1) == 1 ? 1.0 : -1.0, (gl_VertexID & 2) == 2 ? 1.0 : -1.0);
  vCorner = c;
  vColor = color;
  vec3 p = centre + (right * c.x + up * c.y) * (0.5 * size);
  gl_Position = viewProj * vec4(p, 1.0);
})";

// A round spot, brightest in its middle.
const char* kFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 outColor;
void main() {
  float r = dot(vCorner, vCorner);
  if (r >= 1.0) discard;
  float a = 1.0 - r;
  outColor = vec4(vColor.rgb, vColor.a * a * a);
})";

}  // namespace

bool ParticleRenderer::init(std::string& error) {
  program_ = makeProgram("particles", kVertex, kFragment);
  if (!program_) {
    error = "the particle shaders do not build";
    return false;
  }
  uViewProj_ = glGetUniformLocation(program_, "viewProj");
  uRight_ = glGetUniformLocation(program_, "right");
  uUp_ = glGetUniformLocation(program_, "up");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = sizeof(ParticleSystem::Sprite);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(ParticleSystem::Sprite, position)));
  // A divisor of 1 advances the attribute once per instance, so all four corners read the same
  // sprite.
  glVertexAttribDivisor(0, 1);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(ParticleSystem::Sprite, size)));
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(ParticleSystem::Sprite, color)));
  glVertexAttribDivisor(2, 1);
  glBindVertexArray(0);
  return true;
}

void ParticleRenderer::release() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
  // Zeroed names make a second release() do nothing.
  vbo_ = vao_ = program_ = 0;
}

void ParticleRenderer::drawBatch(ParticleBlend blend) {
  size_t total = 0;
  for (ParticleSystem* p : systems_)
    if (p->blend == blend) total += p->particleCount();
  if (total == 0) return;
  // The scratch buffer only grows, so steady particle counts cause no new allocations.
  if (sprites_.size() < total) sprites_.resize(total);
  size_t n = 0;
  for (ParticleSystem* p : systems_)
    if (p->blend == blend) n += p->sprites(sprites_.data() + n, total - n);
  // Additive sprites add their light and leave the target's alpha unchanged; the others cover what
  // is behind them in proportion to their alpha.
  if (blend == ParticleBlend::Additive)
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  else
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // The vertex array doesn't restore the GL_ARRAY_BUFFER binding, so the upload has to bind the
  // buffer itself.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(n * sizeof(ParticleSystem::Sprite)), sprites_.data(),
               GL_STREAM_DRAW);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(n));
}

void ParticleRenderer::draw(const Mat4& viewProj, Vec3 right, Vec3 up) {
  systems_.clear();
  for (ParticleSystem* p : findObjectsOfType<ParticleSystem>(false))
    if (p->isActiveAndEnabled() && p->particleCount() > 0) systems_.push_back(p);
  if (systems_.empty()) return;
  glUseProgram(program_);
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, viewProj.m);
  glUniform3f(uRight_, right.x, right.y, right.z);
  glUniform3f(uUp_, up.x, up.y, up.z);
  glEnable(GL_DEPTH_TEST);
  // Particles are still hidden by nearer solid objects but write no depth, so they don't cut holes
  // in one another.
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBindVertexArray(vao_);
  // Alpha sprites go first; drawn later, they would cover the light added by the additive ones.
  drawBatch(ParticleBlend::Alpha);
  drawBatch(ParticleBlend::Additive);
  glBindVertexArray(0);
  // Depth writes must come back on, because the mask also blocks later depth clears.
  glDepthMask(GL_TRUE);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace el::desktop
