/*
 * Renders the scene with OpenGL by walking the enabled cameras in depth order and sorting every
 * mesh into an opaque or a transparent list for each of them. Meshes reach the GPU the first time
 * they are drawn and are then shared through a map keyed by shape or model file. Draw items point
 * straight into that map, so its entries must stay put until release(). The steps of a camera's
 * pass depend on GL state left by the ones before: background without depth, opaque with depth
 * writes, then transparent meshes and particles without them. init() must succeed before draw(),
 * and all of it needs the GL context current.
 */
#include "backends/desktop/SceneRenderer.h"

#include <algorithm>
#include <cstdio>

#include "backends/desktop/Meshes.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraImage.h"
#include "platform/render/MeshRenderer.h"

namespace el::desktop {

namespace {

// The normal goes through the upper 3x3 part of the model matrix, so the node's position does not
// affect it and it ends up in world space, where lightDir is given.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 pos;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
uniform mat4 mvp;
uniform mat4 model;
out vec3 vNormal;
out vec2 vUv;
void main() {
  vNormal = mat3(model) * normal;
  vUv = uv;
  gl_Position = mvp * vec4(pos, 1.0);
})";

// Ambient is the share of light a surface facing away still gets: with ambient 0.3 and d = 0.5 the
// factor is 0.3 + 0.7 * 0.5 = 0.65. Alpha is left out of the lighting, so shading does not change
// how see-through a surface is.
const char* kFragment = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
uniform vec4 color;
uniform vec3 lightDir;   // towards the light
uniform vec3 lightColor; // colour times intensity
uniform float ambient;
uniform int lit;
uniform int useTex;
uniform sampler2D tex;
out vec4 outColor;
void main() {
  vec4 base = color;
  if (useTex == 1) base *= texture(tex, vUv);
  if (lit == 1) {
    vec3 n = normalize(vNormal);
    float d = max(dot(n, lightDir), 0.0);
    base.rgb *= lightColor * (ambient + (1.0 - ambient) * d);
  }
  outColor = base;
})";

// A screen-filling triangle pair that samples the camera image, cropped to fill (scale < 1).
const char* kBgVertex = R"(#version 330 core
uniform vec2 scale;
out vec2 vUv;
void main() {
  vec2 p = vec2((gl_VertexID & 1) == 1 ? 1.0 : -1.0, (gl_VertexID & 2) == 2 ? 1.0 : -1.0);
  vUv = vec2(0.5) + vec2(p.x, -p.y) * 0.5 * scale;
  gl_Position = vec4(p, 0.0, 1.0);
})";

const char* kBgFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D tex;
out vec4 outColor;
void main() { outColor = vec4(texture(tex, vUv).rgb, 1.0); })";

// Renderers of the same shape and size share one mesh through this key. %g keeps six significant
// digits, so sizes that differ only beyond those give the same key.
std::string primitiveKey(const MeshRenderer& r) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "prim:%d:%g:%g:%g:%g:%d", int(r.primitive), r.size.x, r.size.y,
                r.size.z, r.innerDiameter, r.segments);
  return buf;
}

}  // namespace

// Keeps a pointer to `textures`, which must therefore outlive the drawing. On failure `error` is
// set and what was already built stays until release().
bool SceneRenderer::init(Textures& textures, std::string& error) {
  textures_ = &textures;
  program_ = makeProgram("mesh", kVertex, kFragment);
  bgProgram_ = makeProgram("camera image", kBgVertex, kBgFragment);
  if (!program_ || !bgProgram_) {
    error = "the mesh shaders do not build";
    return false;
  }
  if (!particles_.init(error)) return false;
  uMvp_ = glGetUniformLocation(program_, "mvp");
  uModel_ = glGetUniformLocation(program_, "model");
  uColor_ = glGetUniformLocation(program_, "color");
  uLightDir_ = glGetUniformLocation(program_, "lightDir");
  uLightColor_ = glGetUniformLocation(program_, "lightColor");
  uAmbient_ = glGetUniformLocation(program_, "ambient");
  uLit_ = glGetUniformLocation(program_, "lit");
  uUseTex_ = glGetUniformLocation(program_, "useTex");
  uBgScale_ = glGetUniformLocation(bgProgram_, "scale");
  // The background takes its corners from gl_VertexID and has no vertex data, but a core profile
  // draws only with a vertex array bound, so an empty one is made.
  glGenVertexArrays(1, &bgVao_);
  return true;
}

// Frees the model pictures held in meshes_, but not material pictures, which belong to Textures.
// The map is cleared and the names zeroed so that no deleted object is used or freed again.
void SceneRenderer::release() {
  for (auto& [_, list] : meshes_)
    for (auto& m : list) {
      glDeleteBuffers(1, &m.vbo);
      glDeleteBuffers(1, &m.ibo);
      glDeleteVertexArrays(1, &m.vao);
      freeTexture(m.texture);
    }
  meshes_.clear();
  particles_.release();
  freeTexture(cameraImage_);
  if (bgVao_) glDeleteVertexArrays(1, &bgVao_);
  if (program_) glDeleteProgram(program_);
  if (bgProgram_) glDeleteProgram(bgProgram_);
  bgVao_ = program_ = bgProgram_ = 0;
}

// Vertices are interleaved floats: position at byte 0, normal at 12, texture coordinates at 24,
// matching locations 0 to 2 in the mesh shader. The index buffer has to be bound while the vertex
// array is, because the array records that binding and drawItem binds nothing else.
SceneRenderer::GpuMesh SceneRenderer::upload(const MeshData& d) {
  GpuMesh g;
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.vertices.size() * sizeof(float)), d.vertices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(d.indices.size() * 4), d.indices.data(),
               GL_STATIC_DRAW);
  const GLsizei stride = MeshData::kStride * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
  // Unbound so that a later index buffer binding cannot change this mesh's array.
  glBindVertexArray(0);
  g.count = GLsizei(d.indices.size());
  return g;
}

// The returned list stays valid while other meshes are added, since a std::map does not move its
// elements; draw() relies on this when it keeps pointers to them. A renderer whose size changes
// gets a new key and a new mesh, and the old one stays until release().
const std::vector<SceneRenderer::GpuMesh>& SceneRenderer::meshesOf(const MeshRenderer& r) {
  std::string key = r.model ? "model:" + r.model->file : primitiveKey(r);
  auto it = meshes_.find(key);
  if (it != meshes_.end()) return it->second;
  std::vector<GpuMesh> list;
  if (r.model) {
    std::vector<ModelPart> parts;
    std::string error;
    if (loadGltf(r.model->file, parts, error)) {
      for (auto& p : parts) {
        GpuMesh g = upload(p.mesh);
        g.color = p.color;
        g.transparent = p.transparent;
        if (!p.rgba.empty())
          g.texture = makeTexture(p.textureWidth, p.textureHeight, p.rgba.data(), GL_RGBA);
        list.push_back(g);
      }
    } else {
      // The list stays empty and is stored all the same, so a broken model draws nothing and is
      // warned about once, not every frame.
      Log::warning(error);
    }
  } else if (r.primitive != Primitive::None) {
    list.push_back(upload(buildPrimitive(r.primitive, r.size, r.innerDiameter, r.segments)));
  }
  return meshes_.emplace(key, std::move(list)).first->second;
}

void SceneRenderer::drawBackground(const Camera& cam, int w, int h) {
  if (!cam.cameraImageBackground) return;
  int iw = 0, ih = 0;
  // Without a new picture the texture from an earlier call is drawn again. Empty pixels drop the
  // texture, and the check further down then leaves the clear colour showing.
  if (takeCameraImage(cameraPixels_, iw, ih, cameraGeneration_)) {
    if (cameraPixels_.empty())
      freeTexture(cameraImage_);
    else if (cameraImage_.id && cameraImage_.width == iw && cameraImage_.height == ih) {
      glBindTexture(GL_TEXTURE_2D, cameraImage_.id);
      // Rows are packed without padding. At the default alignment of 4, a 641 pixel wide RGB row
      // of 1923 bytes would be read as 1924 and the picture would slant.
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, iw, ih, GL_RGB, GL_UNSIGNED_BYTE,
                      cameraPixels_.data());
    } else {
      freeTexture(cameraImage_);
      cameraImage_ = makeTexture(iw, ih, cameraPixels_.data(), GL_RGB);
    }
  }
  if (!cameraImage_.id) return;
  // Fill the screen and crop the image's longer side, as a phone's camera view does.
  float screenAspect = float(w) / float(h),
        imageAspect = float(cameraImage_.width) / float(cameraImage_.height);
  // For a 1080 x 1920 screen and a 1920 x 1080 image the aspects are 0.5625 and 1.778, so sx =
  // 0.316: the middle 32% of the image's width is shown at its full height.
  float sx = 1, sy = 1;
  if (imageAspect > screenAspect)
    sx = screenAspect / imageAspect;
  else
    sy = imageAspect / screenAspect;
  // With the depth test off, depth is not written either, so whatever the scene draws next lands
  // in front of the image.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glUseProgram(bgProgram_);
  glUniform2f(uBgScale_, sx, sy);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, cameraImage_.id);
  glBindVertexArray(bgVao_);
  // Vertices 0 to 3 become the corners (-1,-1), (1,-1), (-1,1) and (1,1). The shader flips y, so
  // the image's first row is at the top of the screen.
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glBindVertexArray(0);
}

// Expects program_ in use and texture unit 0 active. The vertex array stays bound afterwards;
// draw() unbinds it after the last item.
void SceneRenderer::drawItem(const Item& it, const Mat4& viewProj) {
  Mat4 mvp = viewProj * it.model;
  glUniformMatrix4fv(uMvp_, 1, GL_FALSE, mvp.m);
  glUniformMatrix4fv(uModel_, 1, GL_FALSE, it.model.m);
  glUniform4f(uColor_, it.color.r, it.color.g, it.color.b, it.color.a);
  glUniform1i(uUseTex_, it.texture ? 1 : 0);
  if (it.texture) glBindTexture(GL_TEXTURE_2D, it.texture->id);
  glBindVertexArray(it.mesh->vao);
  glDrawElements(GL_TRIANGLES, it.mesh->count, GL_UNSIGNED_INT, nullptr);
}

bool SceneRenderer::draw(int w, int h) {
  glViewport(0, 0, w, h);
  std::vector<Camera*> cams;
  for (Camera* c : findObjectsOfType<Camera>(false))
    if (c->isActiveAndEnabled()) cams.push_back(c);
  // Stable, so cameras of equal depth keep the order in which they were found and do not swap from
  // frame to frame.
  std::stable_sort(cams.begin(), cams.end(),
                   [](Camera* a, Camera* b) { return a->depth < b->depth; });
  if (cams.empty()) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return false;
  }

  // The first active light found lights the whole scene; further ones are ignored.
  Light* light = nullptr;
  for (Light* l : findObjectsOfType<Light>(false))
    if (l->isActiveAndEnabled()) {
      light = l;
      break;
    }
  std::vector<MeshRenderer*> renderers;
  for (MeshRenderer* r : findObjectsOfType<MeshRenderer>(false))
    if (r->isActiveAndEnabled()) renderers.push_back(r);

  bool first = true;
  for (Camera* cam : cams) {
    // The first camera clears the screen; later ones draw over it and clear only depth.
    if (first) {
      Color bg = cam->background;
      glClearColor(bg.r, bg.g, bg.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    first = false;
    drawBackground(*cam, w, h);

    Node* cn = cam->node();
    Mat4 proj =
        Mat4::perspective(cam->fieldOfView, float(w) / float(h), cam->nearClip, cam->farClip);
    // The camera's lens framing: clip x and y scaled, then moved by the shift times w (= depth).
    if (float k = cam->lensScale > 0 ? cam->lensScale : 1; k != 1 || cam->lensShift != Vec2{}) {
      // Elements 0 and 5 scale clip x and y. Elements 8 and 9 multiply the view depth, so after
      // the division by w the shift is the same at every distance. The shift is set after the
      // scaling and is not enlarged by it.
      proj.m[0] *= k;
      proj.m[5] *= k;
      proj.m[8] = cam->lensShift.x;
      proj.m[9] = cam->lensShift.y;
    }
    Mat4 viewProj = proj * viewMatrix(cn->position(), cn->rotation());
    Vec3 eye = cn->position();

    std::vector<Item> opaque, transparent;
    for (MeshRenderer* r : renderers) {
      Node* n = r->node();
      Mat4 model = worldMatrix(n->position(), n->rotation(), n->lossyScale());
      Color surface = r->surfaceColor();
      const Texture* tex = r->material && r->material->texture
                               ? textures_->picture(r->material->texture.get())
                               : nullptr;
      // Measured to the node's origin, so all parts of one model have the same distance and keep
      // their order in the stable sort below.
      float dist = (n->position() - eye).length();
      for (const GpuMesh& g : meshesOf(*r)) {
        Color c{surface.r * g.color.r, surface.g * g.color.g, surface.b * g.color.b,
                surface.a * g.color.a};
        // The material's picture wins over the model's own; with neither, the plain colour is
        // drawn. Any one sign of transparency is enough for the blended list, including an alpha
        // below 1 that comes from multiplying, such as 1 * 0.5.
        Item it{&g, model, c, tex ? tex : (g.texture.id ? &g.texture : nullptr), dist};
        (r->isTransparent() || g.transparent || c.a < 1 ? transparent : opaque).push_back(it);
      }
    }
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const Item& a, const Item& b) { return a.distance > b.distance; });

    // Set again for each camera, because the background and the particles use programs of their
    // own.
    glUseProgram(program_);
    glActiveTexture(GL_TEXTURE0);
    if (light) {
      Vec3 toLight = -light->node()->forward();
      Color lc = light->color;
      glUniform3f(uLightDir_, toLight.x, toLight.y, toLight.z);
      glUniform3f(uLightColor_, lc.r * light->intensity, lc.g * light->intensity,
                  lc.b * light->intensity);
      glUniform1f(uAmbient_, light->ambient);
    }
    // Without a light the shader skips the lighting, so meshes show their full base colour instead
    // of turning black.
    glUniform1i(uLit_, light ? 1 : 0);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Both sides of a triangle are drawn, so neither winding nor a mirroring scale makes a surface
    // vanish.
    glDisable(GL_CULL_FACE);
    for (const Item& it : opaque) drawItem(it, viewProj);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: drawing alpha 0.5 over 1
    // gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are still hidden by opaque ones but do not hide each other.
    glDepthMask(GL_FALSE);
    for (const Item& it : transparent) drawItem(it, viewProj);
    particles_.draw(viewProj, cn->right(), cn->up());
    glUseProgram(program_);
    // glClear obeys the depth mask, so with writes left off the next camera's depth clear would do
    // nothing.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
  }
  glDisable(GL_DEPTH_TEST);
  return true;
}

}  // namespace el::desktop
