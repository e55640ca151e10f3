/*
 * Appends coloured shapes to a drawn mesh and, separately, boxes to a collision mesh. The
 * builder's shapes all end in Face, which writes vertices, normals and indices, and they add
 * nothing when LookSettings turns meshes off. AddCollisionBox doesn't ask that setting, so
 * colliders are built either way. Share comes last, turning a finished mesh into a read-only
 * shared one.
 */
#include "content/mesh_builder.h"

#include <cmath>

#include "content/look_settings.h"

namespace vt::content {

// The setting is read here, not at each shape, so it must be in place before the builder is made.
MeshBuilder::MeshBuilder(Mesh& mesh) : mesh_(mesh), on_(LookSettings::BuildsMeshes()) {}

void MeshBuilder::Place(const Vec3& position, float yawDegrees, const Vec3& scale) {
  // The matrix scales first, then turns about the vertical axis, then moves.
  glm::mat4 m = glm::translate(glm::mat4(1), position);
  m = m * glm::mat4_cast(EulerToQuat({0, yawDegrees, 0}));
  xf_ = glm::scale(m, scale);
}

// Takes three or four corners, as w has room for four; a quad must be convex, since it is split
// from its first corner. Faces share no vertices, so each keeps one flat normal and colour.
void MeshBuilder::Face(std::initializer_list<Vec3> corners, const Color& color) {
  // Faces are triangles and quads.
  Vec3 w[4];
  uint32_t count = 0;
  for (const auto& c : corners) w[count++] = P(c);
  auto base = static_cast<uint32_t>(mesh_.positions.size());
  // Shapes list their corners so that this points out of the face.
  Vec3 n = glm::cross(w[1] - w[0], w[2] - w[0]);
  float len = glm::length(n);
  // Corners in one line or at one point have no direction, so the normal falls back to up instead
  // of dividing by almost zero.
  n = len > 1e-12f ? n / len : kUp;
  for (uint32_t i = 0; i < count; ++i) {
    mesh_.positions.push_back(w[i]);
    mesh_.normals.push_back(n);
    mesh_.colors.push_back(color);
    mesh_.bounds.Encapsulate(w[i]);
  }
  // A quad becomes triangles 0, 1, 2 and 0, 2, 3.
  for (uint32_t i = 1; i + 1 < count; ++i) {
    mesh_.indices.push_back(base);
    mesh_.indices.push_back(base + i);
    mesh_.indices.push_back(base + i + 1);
  }
}

void MeshBuilder::Triangle(const Vec3& a, const Vec3& b, const Vec3& c, const Color& color) {
  if (on_) Face({a, b, c}, color);
}

void MeshBuilder::Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Color& color) {
  if (on_) Face({a, b, c, d}, color);
}

void MeshBuilder::Box(const Vec3& center, const Vec3& size, const Color& color) {
  Box(center, size, color, color, color);
}

void MeshBuilder::Box(const Vec3& c, const Vec3& size, const Color& sides, const Color& top, const Color& front) {
  if (!on_) return;
  Vec3 h = size * 0.5f;
  auto v = [&](float sx, float sy, float sz) { return c + Vec3(sx * h.x, sy * h.y, sz * h.z); };
  // Corner order decides the normal: here the first edge runs along +Z and the diagonal towards +X
  // and +Z, and their cross product points to +Y.
  Face({v(-1, 1, -1), v(-1, 1, 1), v(1, 1, 1), v(1, 1, -1)}, top);        // +Y
  Face({v(-1, -1, -1), v(1, -1, -1), v(1, -1, 1), v(-1, -1, 1)}, sides);  // -Y
  Face({v(-1, -1, 1), v(1, -1, 1), v(1, 1, 1), v(-1, 1, 1)}, front);      // +Z
  Face({v(1, -1, -1), v(-1, -1, -1), v(-1, 1, -1), v(1, 1, -1)}, sides);  // -Z
  Face({v(1, -1, 1), v(1, -1, -1), v(1, 1, -1), v(1, 1, 1)}, sides);      // +X
  Face({v(-1, -1, -1), v(-1, -1, 1), v(-1, 1, 1), v(-1, 1, -1)}, sides);  // -X
}

// `base` is the centre of the bottom, which stays open. A top radius of 0 makes a cone with
// triangular sides and no cap.
void MeshBuilder::Prism(const Vec3& base, float r0, float r1, float height, int sides, const Color& color) {
  if (!on_) return;
  const float step = 2 * glm::pi<float>() / static_cast<float>(sides);
  auto ring = [&](float r, float y, int i) {
    float a = step * static_cast<float>(i);
    return base + Vec3(std::sin(a) * r, y, std::cos(a) * r);
  };
  for (int i = 0; i < sides; ++i) {
    Vec3 b0 = ring(r0, 0, i), b1 = ring(r0, 0, i + 1);
    Vec3 t0 = ring(r1, height, i), t1 = ring(r1, height, i + 1);
    if (r1 <= 0)
      Face({b0, b1, t0}, color);
    else
      Face({b0, b1, t1, t0}, color);
  }
  if (r1 > 0) {
    std::vector<Vec3> cap;
    for (int i = 0; i < sides; ++i) cap.push_back(ring(r1, height, i));
    // A fan from the first corner: six sides give four triangles.
    for (int i = 1; i + 1 < sides; ++i) Face({cap[0], cap[i], cap[i + 1]}, color);
  }
}

// The axle runs along X. Each side adds one tread quad and a hub triangle on both ends, so 12
// sides make 36 faces.
void MeshBuilder::Wheel(const Vec3& c, float radius, float width, int sides, const Color& tyre, const Color& hub) {
  if (!on_) return;
  const float step = 2 * glm::pi<float>() / static_cast<float>(sides);
  float hx = width * 0.5f;
  auto at = [&](float x, float r, int i) {
    float a = step * static_cast<float>(i);
    return c + Vec3(x, std::sin(a) * r, std::cos(a) * r);
  };
  for (int i = 0; i < sides; ++i) {
    Face({at(hx, radius, i), at(hx, radius, i + 1), at(-hx, radius, i + 1), at(-hx, radius, i)}, tyre);
    Face({c + Vec3(hx, 0, 0), at(hx, radius, i + 1), at(hx, radius, i)}, hub);
    Face({c + Vec3(-hx, 0, 0), at(-hx, radius, i), at(-hx, radius, i + 1)}, hub);
  }
}

void MeshBuilder::Roof(const Vec3& c, const Vec3& size, float height, const Color& color) {
  if (!on_) return;
  Vec3 h = size * 0.5f;
  // The roof starts at the top of a box with the same centre and size; its ridge runs along X. It
  // has no underside.
  float y = c.y + h.y;
  Vec3 a{c.x - h.x, y, c.z - h.z}, b{c.x + h.x, y, c.z - h.z};
  Vec3 d{c.x - h.x, y, c.z + h.z}, e{c.x + h.x, y, c.z + h.z};
  Vec3 r0{c.x - h.x, y + height, c.z}, r1{c.x + h.x, y + height, c.z};
  Face({a, r0, r1, b}, color);  // the -Z slope
  Face({e, r1, r0, d}, color);  // the +Z slope
  Face({d, r0, a}, color);      // gable ends
  Face({b, r1, e}, color);
}

void MeshBuilder::Rock(const Vec3& c, float r, unsigned seed, const Color& color) {
  if (!on_) return;
  // A hash of seed and k, so the same seed gives the same rock. The factor runs from 0.75 to 1.25:
  // with r = 2 a ring corner lies 1.5 to 2.5 from the centre.
  auto jitter = [&](int k) {
    unsigned x = seed * 2654435761u + static_cast<unsigned>(k) * 40503u;
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    return 0.75f + 0.5f * static_cast<float>(x & 0xffff) / 65535.f;
  };
  Vec3 top = c + Vec3(0, r * 0.9f * jitter(0), 0);
  Vec3 bottom = c + Vec3(0, -r * 0.3f, 0);
  // Goes +X, -Z, -X, +Z, the order that makes the faces below point outwards.
  Vec3 ring[4] = {c + Vec3(r * jitter(1), 0, 0), c + Vec3(0, 0, -r * jitter(2)), c + Vec3(-r * jitter(3), 0, 0),
                  c + Vec3(0, 0, r * jitter(4))};
  Color shade{color.r * 0.85f, color.g * 0.85f, color.b * 0.85f, color.a};
  for (int i = 0; i < 4; ++i) {
    const Vec3& a = ring[i];
    const Vec3& b = ring[(i + 1) % 4];
    Face({top, a, b}, (i % 2) ? shade : color);
    Face({bottom, b, a}, shade);
  }
}

// Empties the caller's mesh by moving it, so take the result from here on.
std::shared_ptr<const Mesh> Share(Mesh&& mesh) {
  mesh.RecalculateBounds();
  return std::make_shared<const Mesh>(std::move(mesh));
}

void AddCollisionBox(PhysicsMesh& mesh, const glm::mat4& placement, const Vec3& center, const Vec3& size) {
  // Offsets this box's indices, so one mesh can collect many boxes.
  auto base = static_cast<uint32_t>(mesh.vertices.size());
  Vec3 h = size * 0.5f;
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose the signs of x, y and z: corner 5 is +x, -y, +z. kFaces relies on this
    // numbering.
    Vec3 p = center + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    mesh.vertices.push_back(Vec3(placement * Vec4(p, 1)));
  }
  static constexpr uint32_t kFaces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                             {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
  for (const auto& f : kFaces)
    for (uint32_t k : f) mesh.indices.push_back(base + k);
}

}  // namespace vt::content
