/*
 * Derives normals and bounds from a mesh's positions and indices, checks that its arrays agree,
 * and joins meshes. RecalculateNormals looks up positions by index directly, so each index must
 * already be below the position count; it sizes the normals itself, which IsValid then expects to
 * match.
 */
#include "platform/render/mesh.h"

#include <algorithm>

namespace vt {

bool Bounds::Contains(const Vec3& p) const {
  return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
}

void Bounds::Encapsulate(const Vec3& p) {
  min = glm::min(min, p);
  max = glm::max(max, p);
}

void Mesh::RecalculateNormals() {
  normals.assign(positions.size(), Vec3(0));
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const Vec3& a = positions[indices[i]];
    const Vec3& b = positions[indices[i + 1]];
    const Vec3& c = positions[indices[i + 2]];
    Vec3 n = glm::cross(b - a, c - a);  // length is twice the area
    normals[indices[i]] += n;
    normals[indices[i + 1]] += n;
    normals[indices[i + 2]] += n;
  }
  // A vertex in no triangle, or only in ones without area, sums to about zero; it gets kUp, since
  // dividing by that length would give NaN.
  for (auto& n : normals) {
    float len = glm::length(n);
    n = len > 1e-12f ? n / len : kUp;
  }
}

void Mesh::RecalculateBounds() {
  if (positions.empty()) {
    bounds = {};
    return;
  }
  // Starts at a real point: the default box would pull the origin in.
  bounds.min = bounds.max = positions.front();
  for (const auto& p : positions) bounds.Encapsulate(p);
}

bool Mesh::IsValid() const {
  if (normals.size() != positions.size() || colors.size() != positions.size()) return false;
  if (indices.size() % 3 != 0) return false;
  return std::all_of(indices.begin(), indices.end(), [&](uint32_t i) { return i < positions.size(); });
}

void Mesh::Append(const Mesh& other) {
  // Taken before the insert: with 4 vertices here, the other mesh's index 2 becomes 6.
  auto base = static_cast<uint32_t>(positions.size());
  positions.insert(positions.end(), other.positions.begin(), other.positions.end());
  normals.insert(normals.end(), other.normals.begin(), other.normals.end());
  colors.insert(colors.end(), other.colors.begin(), other.colors.end());
  indices.reserve(indices.size() + other.indices.size());
  for (uint32_t i : other.indices) indices.push_back(base + i);
  if (base == 0) {
    RecalculateBounds();
    return;
  }
  for (size_t i = base; i < positions.size(); ++i) bounds.Encapsulate(positions[i]);
}

}  // namespace vt
