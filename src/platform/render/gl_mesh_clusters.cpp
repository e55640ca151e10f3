/*
 * Sorts a mesh's triangles into grid cells by centroid, then writes each filled cell out as one
 * cluster with its own vertex and index runs. Vertices are copied as source numbers only, so the
 * caller builds the actual buffers from vertexSource.
 */
#include "platform/render/gl_mesh_clusters.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace vt {

ClusteredMesh ClusterMesh(const Mesh& mesh, float cellSize, int maxCells) {
  ClusteredMesh out;
  const size_t triangles = mesh.indices.size() / 3;
  Vec3 size = mesh.bounds.size();
  auto cellsAlong = [&](float extent) {
    // An extent of 50 with cells of 20 gives ceil(2.5) = 3 cells; a flat extent still gives one.
    return std::clamp(static_cast<int>(std::ceil(extent / std::max(cellSize, 0.01f))), 1, std::max(maxCells, 1));
  };
  const int nx = cellsAlong(size.x), nz = cellsAlong(size.z);

  // Triangles by cell, in their original order within a cell.
  std::vector<std::vector<uint32_t>> cells(static_cast<size_t>(nx) * nz);
  for (size_t t = 0; t < triangles; ++t) {
    Vec3 c = (mesh.positions[mesh.indices[t * 3]] + mesh.positions[mesh.indices[t * 3 + 1]] +
              mesh.positions[mesh.indices[t * 3 + 2]]) /
             3.f;
    int cx = size.x > 0 ? static_cast<int>((c.x - mesh.bounds.min.x) / size.x * nx) : 0;
    int cz = size.z > 0 ? static_cast<int>((c.z - mesh.bounds.min.z) / size.z * nz) : 0;
    // A centroid on the far edge gives nx itself, one past the last cell, so it is pulled back.
    cx = std::clamp(cx, 0, nx - 1);
    cz = std::clamp(cz, 0, nz - 1);
    cells[static_cast<size_t>(cz) * nx + cx].push_back(static_cast<uint32_t>(t));
  }

  out.indices.reserve(mesh.indices.size());
  std::unordered_map<uint32_t, uint32_t> local;
  for (const auto& cell : cells) {
    if (cell.empty()) continue;
    MeshCluster cl;
    cl.firstIndex = static_cast<uint32_t>(out.indices.size());
    cl.minVertex = static_cast<uint32_t>(out.vertexSource.size());
    // Forgetting the previous cell's vertices makes a shared vertex be added again, which keeps
    // each cluster's vertex range contiguous and apart from the others.
    local.clear();
    bool first = true;
    for (uint32_t t : cell) {
      for (int k = 0; k < 3; ++k) {
        uint32_t src = mesh.indices[t * 3 + k];
        auto [it, added] = local.emplace(src, static_cast<uint32_t>(out.vertexSource.size()));
        if (added) {
          out.vertexSource.push_back(src);
          if (first)
            cl.bounds.min = cl.bounds.max = mesh.positions[src];
          else
            cl.bounds.Encapsulate(mesh.positions[src]);
          first = false;
        }
        out.indices.push_back(it->second);
      }
    }
    cl.indexCount = static_cast<uint32_t>(out.indices.size()) - cl.firstIndex;
    // Inclusive; empty cells were skipped, so at least one vertex was added and this cannot fall
    // below minVertex.
    cl.maxVertex = static_cast<uint32_t>(out.vertexSource.size()) - 1;
    out.clusters.push_back(cl);
  }
  return out;
}

}  // namespace vt
