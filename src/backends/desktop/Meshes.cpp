/*
 * Builds triangle meshes in memory from two sources that share one vertex layout. buildPrimitive()
 * computes shapes from sizes through Builder, which appends vertices and returns their indices for
 * the triangles. loadGltf() parses a model, walks its node tree with addNode() while multiplying
 * transforms, and lets addPrimitive() turn each triangle primitive into a part with its own mesh,
 * colour and picture. Primitives that can't be read are skipped, and loading fails when no part is
 * left.
 */
#include "backends/desktop/Meshes.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "backends/desktop/Mat4.h"

namespace el::desktop {

// ---------------------------------------------------------------- primitives

namespace {

// Collects one mesh. Indices refer to the order of add() calls, so the shapes below depend on the
// exact sequence in which they add vertices.
struct Builder {
  MeshData m;
  std::uint32_t add(Vec3 p, Vec3 n, float u, float v) {
    m.vertices.insert(m.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, u, v});
    return static_cast<std::uint32_t>(m.vertexCount() - 1);
  }
  void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    m.indices.insert(m.indices.end(), {a, b, c});
  }
  void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    tri(a, b, c);
    tri(a, c, d);
  }
  // A band of quads around the y axis between two rings (radius, height), normals given per angle.
  void band(int seg, float r0, float y0, float r1, float y1,
            const std::function<Vec3(float)>& normal) {
    std::uint32_t first = 0;
    // The loop runs to seg inclusive: the last pair repeats the first position but has u = 1
    // instead of 0, so a texture doesn't run backwards across the last quad. With seg = 4 this
    // adds 10 vertices for 4 quads.
    for (int i = 0; i <= seg; ++i) {
      float a = 2 * kPi * float(i) / float(seg), c = std::cos(a), s = std::sin(a);
      Vec3 n = normal(a);
      std::uint32_t v0 = add({r0 * c, y0, r0 * s}, n, float(i) / float(seg), 0);
      add({r1 * c, y1, r1 * s}, n, float(i) / float(seg), 1);
      if (i == 0) first = v0;
    }
    for (int i = 0; i < seg; ++i) {
      // Vertices were added in pairs, one on each ring, so a and a + 1 share an angle and a + 2
      // and a + 3 are the pair at the next angle.
      std::uint32_t a = first + 2 * i;
      quad(a, a + 2, a + 3, a + 1);
    }
  }
  // A flat ring (or disc when inner is 0) at height y facing up or down.
  void ring(int seg, float inner, float outer, float y, bool up) {
    Vec3 n{0, up ? 1.0f : -1.0f, 0};
    std::uint32_t first = static_cast<std::uint32_t>(m.vertexCount());
    for (int i = 0; i <= seg; ++i) {
      float a = 2 * kPi * float(i) / float(seg), c = std::cos(a), s = std::sin(a);
      // Texture coordinates lay the ring flat in the 0..1 square, centred on 0.5. With inner 1 and
      // outer 2, the inner edge at angle 0 gets u = 0.75 and the outer edge gets u = 1.
      add({inner * c, y, inner * s}, n, 0.5f + 0.5f * c * inner / outer,
          0.5f + 0.5f * s * inner / outer);
      add({outer * c, y, outer * s}, n, 0.5f + 0.5f * c, 0.5f + 0.5f * s);
    }
    for (int i = 0; i < seg; ++i) {
      std::uint32_t a = first + 2 * i;
      if (up)
        quad(a, a + 1, a + 3, a + 2);
      else
        quad(a, a + 2, a + 3, a + 1);
    }
  }
};

Vec3 radial(float a) { return {std::cos(a), 0, std::sin(a)}; }

}  // namespace

MeshData buildPrimitive(Primitive p, Vec3 size, float innerDiameter, int segments) {
  Builder b;
  // Fewer than 3 segments would enclose no area; the upper limit bounds the vertex count, which
  // for spheres and tori grows with the square of seg.
  int seg = std::clamp(segments, 3, 512);
  switch (p) {
    case Primitive::None:
      break;
    case Primitive::Box: {
      Vec3 h = size * 0.5f;
      const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
      for (Vec3 n : normals) {
        // Two axes across the face, so each face gets its own corners and a flat normal.
        Vec3 u = std::fabs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        Vec3 v = cross(n, u);
        // The product with h works per component, so the normal picks out the half size along its
        // own axis. For size (2, 4, 6) the top face has its centre at (0, 2, 0) and du = (1, 0,
        // 0).
        Vec3 c = n * h, du = u * h, dv = v * h;
        std::uint32_t a = b.add(c - du - dv, n, 0, 0);
        b.add(c + du - dv, n, 1, 0);
        b.add(c + du + dv, n, 1, 1);
        b.add(c - du + dv, n, 0, 1);
        b.quad(a, a + 1, a + 2, a + 3);
      }
      break;
    }
    case Primitive::Cylinder: {
      // The hole can't be wider than the cylinder. With ri = 0 there is no inner wall and the end
      // rings become full discs.
      float r = size.x / 2, y = size.y / 2, ri = std::clamp(innerDiameter / 2, 0.0f, r);
      b.band(seg, r, -y, r, y, radial);
      // The inner wall faces the axis, so its normals are the outer ones negated.
      if (ri > 0) b.band(seg, ri, -y, ri, y, [](float a) { return -radial(a); });
      b.ring(seg, ri, r, y, true);
      b.ring(seg, ri, r, -y, false);
      break;
    }
    case Primitive::Sphere: {
      float r = size.x / 2;
      // Half as many rings as segments keeps the cells about square at the equator, and at least 2
      // are needed for a row between the poles. With seg = 16 there are 8 rings and 17 * 9 = 153
      // vertices.
      int rings = std::max(2, seg / 2);
      for (int j = 0; j <= rings; ++j) {
        float phi = kPi * float(j) / float(rings);  // from the top pole down
        for (int i = 0; i <= seg; ++i) {
          float a = 2 * kPi * float(i) / float(seg);
          Vec3 n{std::sin(phi) * std::cos(a), std::cos(phi), std::sin(phi) * std::sin(a)};
          // The normal has length 1, so scaling it by the radius gives the position. The last
          // column repeats the first with u = 1, as in band().
          b.add(n * r, n, float(i) / float(seg), 1 - float(j) / float(rings));
        }
      }
      for (int j = 0; j < rings; ++j)
        for (int i = 0; i < seg; ++i) {
          // Each row holds seg + 1 vertices, so c is the vertex one row below a. This counts from
          // 0 and holds only because the builder was empty before.
          std::uint32_t a = j * (seg + 1) + i, c = a + seg + 1;
          b.quad(a, a + 1, c + 1, c);
        }
      break;
    }
    case Primitive::Torus: {
      // R is the distance from the axis to the middle of the tube and r is the tube's radius, so
      // size.x = 4 and size.y = 1 reach out to 2 + 0.5 = 2.5.
      float R = size.x / 2, r = size.y / 2;
      int tube = std::max(3, seg / 2);
      for (int j = 0; j <= tube; ++j) {
        float t = 2 * kPi * float(j) / float(tube);
        for (int i = 0; i <= seg; ++i) {
          float a = 2 * kPi * float(i) / float(seg);
          Vec3 dir = radial(a);
          // Goes round the tube's cross-section: t = 0 points away from the axis, a quarter turn
          // points up.
          Vec3 n = dir * std::cos(t) + Vec3{0, std::sin(t), 0};
          b.add(dir * R + n * r, n, float(i) / float(seg), float(j) / float(tube));
        }
      }
      for (int j = 0; j < tube; ++j)
        for (int i = 0; i < seg; ++i) {
          std::uint32_t a = j * (seg + 1) + i, c = a + seg + 1;
          b.quad(a, c, c + 1, a + 1);
        }
      break;
    }
    case Primitive::Cone: {
      float r = size.x / 2, y = size.y / 2, h = size.y;
      // The side normal is perpendicular to the slope. With r = 3 and h = 4, len is 5 and the
      // normal is 0.8 outwards and 0.6 up; against the slope (-3, 4) that gives -2.4 + 2.4 = 0.
      float len = std::sqrt(h * h + r * r);
      // The upper ring has radius 0, so the tip is seg + 1 vertices at one point, each with the
      // normal of its own angle. A single shared vertex could not shade the sides smoothly.
      b.band(seg, r, -y, 0, y, [&](float a) {
        return radial(a) * (h / len) + Vec3{0, r / len, 0};
      });
      b.ring(seg, 0, r, -y, false);
      break;
    }
  }
  // b.m is a member of a local object, so without std::move the return would copy both vectors.
  return std::move(b.m);
}

// ---------------------------------------------------------------- glTF

namespace {

// Reads an accessor as floats, `comps` per element (normalised integers are scaled to 0..1).
std::vector<float> readFloats(const tinygltf::Model& m, int index, int comps) {
  std::vector<float> out;
  // An unusable accessor gives an empty result. Callers compare the size with what they expect and
  // treat a mismatch as missing data.
  if (index < 0 || index >= int(m.accessors.size())) return out;
  const auto& acc = m.accessors[index];
  if (acc.bufferView < 0) return out;
  const auto& view = m.bufferViews[acc.bufferView];
  const auto& buf = m.buffers[view.buffer];
  int have = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(acc.type));
  int csize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(acc.componentType));
  if (have <= 0 || csize <= 0) return out;
  // A byteStride of 0 means tightly packed elements, for example 12 bytes for three floats.
  size_t stride = view.byteStride ? view.byteStride : size_t(have * csize);
  size_t base = view.byteOffset + acc.byteOffset;
  // The last element needs only its own bytes, not a full stride. Three elements of 12 bytes at
  // stride 32 need 2 * 32 + 12 = 76 bytes after base, so interleaved data that ends right there is
  // accepted.
  if (acc.count == 0 || base + stride * (acc.count - 1) + size_t(have * csize) > buf.data.size())
    return out;
  out.resize(acc.count * comps);
  for (size_t i = 0; i < acc.count; ++i) {
    const unsigned char* p = buf.data.data() + base + stride * i;
    for (int c = 0; c < comps; ++c) {
      float v = 0;
      // Components the accessor doesn't have stay 0, and those beyond comps are not read.
      // Component types without a case below also give 0.
      if (c < have) {
        const unsigned char* q = p + c * csize;
        switch (acc.componentType) {
          case TINYGLTF_COMPONENT_TYPE_FLOAT:
            // memcpy because the bytes may not be aligned for a float.
            std::memcpy(&v, q, 4);
            break;
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            v = *q / (acc.normalized ? 255.0f : 1.0f);
            break;
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t s;
            std::memcpy(&s, q, 2);
            v = s / (acc.normalized ? 65535.0f : 1.0f);
            break;
          }
          default:
            break;
        }
      }
      out[i * comps + c] = v;
    }
  }
  return out;
}

std::vector<std::uint32_t> readIndices(const tinygltf::Model& m, int index, size_t vertexCount) {
  std::vector<std::uint32_t> out;
  // Without an index accessor the vertices are used in order, three to a triangle.
  if (index < 0) {
    for (size_t i = 0; i < vertexCount; ++i) out.push_back(static_cast<std::uint32_t>(i));
    return out;
  }
  const auto& acc = m.accessors[index];
  if (acc.bufferView < 0) return out;
  const auto& view = m.bufferViews[acc.bufferView];
  const auto& buf = m.buffers[view.buffer];
  int csize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(acc.componentType));
  size_t stride = view.byteStride ? view.byteStride : size_t(csize);
  size_t base = view.byteOffset + acc.byteOffset;
  if (csize <= 0 || acc.count == 0 || base + stride * (acc.count - 1) + csize > buf.data.size())
    return out;
  for (size_t i = 0; i < acc.count; ++i) {
    const unsigned char* p = buf.data.data() + base + stride * i;
    std::uint32_t v = 0;
    // glTF stores numbers with the low byte first: the bytes 0x34 0x12 give 0x1234.
    if (csize == 1)
      v = *p;
    else if (csize == 2)
      v = uint32_t(p[0]) | uint32_t(p[1]) << 8;
    else
      std::memcpy(&v, p, 4);
    if (v >= vertexCount) return {};  // an index past the vertices: the primitive is broken
    out.push_back(v);
  }
  return out;
}

Mat4 nodeMatrix(const tinygltf::Node& n) {
  Mat4 r;
  // A full matrix takes precedence over the separate translation, rotation and scale. glTF and
  // Mat4 are both column-major, so the values are copied in order.
  if (n.matrix.size() == 16) {
    for (int i = 0; i < 16; ++i) r.m[i] = float(n.matrix[i]);
    return r;
  }
  Vec3 t = n.translation.size() == 3
               ? Vec3{float(n.translation[0]), float(n.translation[1]), float(n.translation[2])}
               : Vec3{};
  Quat q = n.rotation.size() == 4 ? Quat{float(n.rotation[0]), float(n.rotation[1]),
                                         float(n.rotation[2]), float(n.rotation[3])}
                                  : Quat{};
  // A missing scale must be 1, since 0 would collapse the node and its children to a point.
  Vec3 s = n.scale.size() == 3 ? Vec3{float(n.scale[0]), float(n.scale[1]), float(n.scale[2])}
                               : Vec3{1, 1, 1};
  return worldMatrix(t, q.normalized(), s);
}

void addPrimitive(const tinygltf::Model& m, const tinygltf::Primitive& prim, const Mat4& world,
                  std::vector<ModelPart>& parts) {
  // A mode of -1 means the file gave none, and triangles are glTF's default.
  if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) return;
  auto pos = prim.attributes.find("POSITION");
  if (pos == prim.attributes.end()) return;
  std::vector<float> p = readFloats(m, pos->second, 3);
  size_t n = p.size() / 3;
  if (n == 0) return;
  auto nit = prim.attributes.find("NORMAL"), uit = prim.attributes.find("TEXCOORD_0");
  std::vector<float> nor =
      nit != prim.attributes.end() ? readFloats(m, nit->second, 3) : std::vector<float>{};
  std::vector<float> uv =
      uit != prim.attributes.end() ? readFloats(m, uit->second, 2) : std::vector<float>{};
  ModelPart part;
  part.mesh.indices = readIndices(m, prim.indices, n);
  // Empty indices mean that readIndices() found bad data, so the whole primitive is dropped rather
  // than drawn in part.
  if (part.mesh.indices.empty()) return;
  part.mesh.vertices.resize(n * MeshData::kStride);
  for (size_t i = 0; i < n; ++i) {
    // World transform of the node, then the mirror on x into left-handed axes.
    Vec3 wp = world.transformPoint({p[i * 3], p[i * 3 + 1], p[i * 3 + 2]});
    Vec3 wn =
        nor.size() == n * 3
            ? world.transformDirection({nor[i * 3], nor[i * 3 + 1], nor[i * 3 + 2]}).normalized()
            : Vec3{};
    float* v = &part.mesh.vertices[i * MeshData::kStride];
    v[0] = -wp.x, v[1] = wp.y, v[2] = wp.z;
    v[3] = -wn.x, v[4] = wn.y, v[5] = wn.z;
    // Texture coordinates are used only when there is exactly one pair per vertex; otherwise all
    // are 0.
    v[6] = uv.size() == n * 2 ? uv[i * 2] : 0;
    v[7] = uv.size() == n * 2 ? uv[i * 2 + 1] : 0;
  }
  if (nor.size() != n * 3) {
    // No normals in the file: face normals summed per vertex.
    auto& vs = part.mesh.vertices;
    const auto& ix = part.mesh.indices;
    for (size_t t = 0; t + 2 < ix.size(); t += 3) {
      Vec3 a = part.mesh.position(ix[t]), b = part.mesh.position(ix[t + 1]),
           c = part.mesh.position(ix[t + 2]);
      Vec3 fn = cross(b - a, c - a);
      for (int k = 0; k < 3; ++k)
        for (int d = 0; d < 3; ++d) vs[ix[t + k] * MeshData::kStride + 3 + d] += (&fn.x)[d];
    }
    for (size_t i = 0; i < n; ++i) {
      Vec3 nn = part.mesh.normal(i).normalized();
      vs[i * 8 + 3] = nn.x, vs[i * 8 + 4] = nn.y, vs[i * 8 + 5] = nn.z;
    }
  }
  // Without a valid material the part keeps its defaults: white, opaque and without a picture.
  if (prim.material >= 0 && prim.material < int(m.materials.size())) {
    const auto& mat = m.materials[prim.material];
    const auto& f = mat.pbrMetallicRoughness.baseColorFactor;
    if (f.size() == 4) part.color = {float(f[0]), float(f[1]), float(f[2]), float(f[3])};
    part.transparent = mat.alphaMode == "BLEND";
    int tex = mat.pbrMetallicRoughness.baseColorTexture.index;
    if (tex >= 0 && tex < int(m.textures.size())) {
      int src = m.textures[tex].source;
      if (src >= 0 && src < int(m.images.size())) {
        const auto& img = m.images[src];
        // Pictures in another format than four 8-bit channels leave rgba empty, and the part keeps
        // just its colour.
        if (img.component == 4 && img.bits == 8 && !img.image.empty()) {
          part.rgba = img.image;
          part.textureWidth = img.width;
          part.textureHeight = img.height;
        }
      }
    }
  }
  parts.push_back(std::move(part));
}

void addNode(const tinygltf::Model& m, int index, const Mat4& parent, std::vector<ModelPart>& parts,
             int depth) {
  if (index < 0 || index >= int(m.nodes.size()) || depth > 64)
    return;  // a cycle in a bad file stops here
  const auto& node = m.nodes[index];
  // The parent stands on the left, so a point goes through the node's own transform first and then
  // through those of its ancestors.
  Mat4 world = parent * nodeMatrix(node);
  if (node.mesh >= 0 && node.mesh < int(m.meshes.size()))
    for (const auto& prim : m.meshes[node.mesh].primitives) addPrimitive(m, prim, world, parts);
  for (int c : node.children) addNode(m, c, world, parts, depth + 1);
}

}  // namespace

bool loadGltf(const std::string& file, std::vector<ModelPart>& parts, std::string& error) {
  tinygltf::TinyGLTF loader;
  tinygltf::Model model;
  std::string err, warn;
  bool binary = file.size() > 4 && file.compare(file.size() - 4, 4, ".glb") == 0;
  bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, file)
                   : loader.LoadASCIIFromFile(&model, &err, &warn, file);
  if (!ok) {
    error = file + ": not a glTF model that can be read (" +
            (err.empty() ? "no reason given" : err) + ")";
    return false;
  }
  // Cleared only after the file has been read: a read failure leaves the caller's parts as they
  // were, while a model without triangles leaves them empty.
  parts.clear();
  if (!model.scenes.empty()) {
    // An unset or invalid default scene falls back to the first one.
    int s = model.defaultScene >= 0 && model.defaultScene < int(model.scenes.size())
                ? model.defaultScene
                : 0;
    for (int n : model.scenes[s].nodes) addNode(model, n, Mat4{}, parts, 0);
  } else {
    for (size_t n = 0; n < model.nodes.size(); ++n) addNode(model, int(n), Mat4{}, parts, 0);
  }
  if (parts.empty()) {
    error = file + ": the model has no triangle meshes";
    return false;
  }
  return true;
}

}  // namespace el::desktop
