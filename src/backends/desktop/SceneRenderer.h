#pragma once
// Draws the 3D scene for every enabled camera by depth: clear colour or the camera image behind,
// opaque meshes, then transparent ones back to front, lit by the one directional light and its
// ambient share. Meshes are built once per primitive shape or model file and kept.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "backends/desktop/Gl.h"
#include "backends/desktop/ParticleRenderer.h"
#include "backends/desktop/Textures.h"

namespace el {
class MeshRenderer;
class Camera;
}  // namespace el

namespace el::desktop {

class SceneRenderer {
 public:
  bool init(Textures& textures, std::string& error);
  void release();
  // Draws onto the bound frame buffer (w x h, with depth). Returns false when no camera drew,
  // after clearing to black.
  bool draw(int w, int h);

 private:
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    Color color = Color::white();
    Texture texture;  // the model's own picture
    bool transparent = false;
  };
  struct Item {
    const GpuMesh* mesh;
    Mat4 model;
    Color color;
    const Texture* texture;
    float distance;
  };

  const std::vector<GpuMesh>& meshesOf(const MeshRenderer& r);
  GpuMesh upload(const struct MeshData& data);
  void drawBackground(const Camera& cam, int w, int h);
  void drawItem(const Item& it, const Mat4& viewProj);

  Textures* textures_ = nullptr;
  ParticleRenderer particles_;
  GLuint program_ = 0, bgProgram_ = 0, bgVao_ = 0;
  GLint uMvp_ = -1, uModel_ = -1, uColor_ = -1, uLightDir_ = -1, uLightColor_ = -1, uAmbient_ = -1,
        uLit_ = -1, uUseTex_ = -1, uBgScale_ = -1;
  std::map<std::string, std::vector<GpuMesh>> meshes_;
  Texture cameraImage_;
  std::vector<std::uint8_t> cameraPixels_;
  std::uint64_t cameraGeneration_ = 0;
};

}  // namespace el::desktop
