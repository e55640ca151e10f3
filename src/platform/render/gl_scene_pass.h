#pragma once
// The 3D part of a frame: for every enabled camera without a target texture,
// by depth, the sky (the scene's SkyMaterial gradient and sun) or a solid
// colour, then the visible meshes lit by the sun, with linear fog. Cameras
// with a target texture draw into it when asked, in the middle of another
// camera's drawing (a mirror's, before that camera draws anything; on a
// software rasteriser the images are then finished before it goes on).
// Meshes are uploaded once and kept while some renderer still holds them; a
// large one is uploaded in spatial clusters, each culled on its own. Needs a
// current OpenGL 3.3 context.
#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/gl_draw_list.h"
#include "platform/render/gl_material.h"
#include "platform/render/gl_mesh_clusters.h"
#include "platform/render/gl_render_target.h"
#include "platform/render/gl_shader.h"

namespace vt {

class Camera;

class GlScenePass {
 public:
  // Meshes with at least this many vertices are split into clusters of about
  // kClusterSize metres (a land tile is: a mirror's narrow view, or the main
  // view's edge, then draws only the part it sees).
  static constexpr int kClusterMinVertices = 1000;
  static constexpr float kClusterSize = 60;
  // The opaque meshes are handed to the rasteriser every this many
  // triangles: a software rasteriser then fills the first ones while the
  // rest are still being set up.
  static constexpr int kFlushTriangles = 4000;

  GlScenePass() = default;
  ~GlScenePass();
  GlScenePass(const GlScenePass&) = delete;
  GlScenePass& operator=(const GlScenePass&) = delete;

  bool Init(std::string* error);
  // Draws into the bound framebuffer of width × height pixels. Returns
  // whether any camera drew (else the caller clears).
  bool Draw(const Engine& engine, int width, int height);
  // Draws `camera` into its target texture (Camera::Render), then gives the
  // framebuffer and viewport back to the pass that was drawing.
  void RenderToTexture(const Engine& engine, Camera& camera);
  const DrawListStats& stats() const { return stats_; }
  int uploadedMeshes() const { return static_cast<int>(meshes_.size()); }

 private:
  struct GpuMesh {
    std::weak_ptr<const Mesh> source;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    std::vector<MeshCluster> clusters;  // empty: drawn whole
    long long lastUsed = 0;
  };
  GpuMesh* Upload(const std::shared_ptr<const Mesh>& mesh);
  void Release(GpuMesh& m);
  void DrawSky(const CameraView& view);
  void DrawCamera(const Engine& engine, const Camera& camera, int width, int height);

  GlProgram meshProgram_;
  GlProgram skyProgram_;
  GlMaterials materials_;
  GLuint skyVao_ = 0;
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  GlRenderTargets targets_;
  long long frame_ = 0;
  DrawListStats stats_;
  bool loggedInvalid_ = false;
  bool softwareRasteriser_ = false;  // Mesa's llvmpipe or softpipe
};

}  // namespace vt
