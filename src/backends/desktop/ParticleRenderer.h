#pragma once
// Draws the live particles of every active particle effect as quads facing the camera: a soft
// round spot each, blended over the scene (additive for effects that glow, such as flames).
// Drawn after the scene's transparent meshes, depth-tested without writing depth.

#include <vector>

#include "backends/desktop/Gl.h"
#include "platform/anim/ParticleSystem.h"

namespace el::desktop {

class ParticleRenderer {
 public:
  bool init(std::string& error);
  void release();
  // Draws with the camera's view-projection and its right and up axes (world).
  void draw(const Mat4& viewProj, Vec3 cameraRight, Vec3 cameraUp);

 private:
  void drawBatch(ParticleBlend blend);
  GLuint program_ = 0, vao_ = 0, vbo_ = 0;
  GLint uViewProj_ = -1, uRight_ = -1, uUp_ = -1;
  std::vector<ParticleSystem*> systems_;
  std::vector<ParticleSystem::Sprite> sprites_;  // kept between frames
};

}  // namespace el::desktop
