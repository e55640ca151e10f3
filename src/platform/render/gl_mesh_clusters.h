#pragma once
// A large mesh split into spatial clusters for drawing: its triangles are
// grouped by where they lie (a grid over the mesh's ground plane, x and z)
// and each group gets its own contiguous run of vertices, so a renderer can
// cull the groups outside the view and the GPU only processes the vertices
// of the groups it draws. Pure CPU work, done once per mesh.
#include <cstdint>
#include <vector>

#include "platform/render/mesh.h"

namespace vt {

struct MeshCluster {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  uint32_t minVertex = 0;  // the vertices the indices use: minVertex..maxVertex
  uint32_t maxVertex = 0;
  Bounds bounds;  // of its vertices, in the mesh's space
};

struct ClusteredMesh {
  // Vertices reordered (and shared ones repeated across clusters), as indices into the mesh's arrays.
  std::vector<uint32_t> vertexSource;
  std::vector<uint32_t> indices;  // into the reordered vertices
  std::vector<MeshCluster> clusters;
};

// Splits `mesh` into cells of about `cellSize` metres across (at most
// `maxCells` a side). A mesh of one cell comes back as one cluster.
ClusteredMesh ClusterMesh(const Mesh& mesh, float cellSize, int maxCells = 16);

}  // namespace vt
