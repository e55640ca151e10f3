#include "platform/render/gl_scene_pass.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_texture.h"

namespace vt {

namespace {

// Lit and fogged per vertex: the low-poly look has flat faces (vertices
// are not shared across a crease), and a software rasteriser spends its
// time per pixel, so the pixel stage only passes the colour on.
const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform vec4 uTint;
uniform int uUnlit;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform int uFogOn;
out vec4 vColor;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vec4 base = aColor * uTint;
  vec3 c = base.rgb;
  if (uUnlit == 0) {
    vec3 n = normalize(uNormalMat * aNormal);
    c *= uAmbient + uSunColor * max(dot(n, -uSunDir), 0.0);
  }
  if (uFogOn != 0) {
    float f = clamp((length(w.xyz - uCameraPos) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    c = mix(c, uFogColor, f);
  }
  vColor = vec4(c, base.a);
  gl_Position = uViewProj * w;
}
)";

const char* kMeshFs = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// One triangle that covers the screen, from gl_VertexID alone. The points
// on the far and near planes behind each pixel are linear in the screen
// position before their division by w, so the vertices work them out and the
// pixels only divide (a software rasteriser spends its time per pixel).
const char* kSkyVs = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec4 vFar;
out vec4 vNear;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vFar = uInvViewProj * vec4(p, 1.0, 1.0);
  vNear = uInvViewProj * vec4(p, -1.0, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFs = R"(#version 330 core
in vec4 vFar;
in vec4 vNear;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
  vec3 dir = normalize(vFar.xyz / vFar.w - vNear.xyz / vNear.w);
  float y = dir.y;
  vec3 c = y > 0.0 ? mix(uHorizon, uTop, pow(y, 0.55)) : mix(uHorizon, uGround, pow(min(-y * 3.0, 1.0), 0.6));
  float s = max(dot(dir, -uSunDir), 0.0);
  float s16 = s * s;
  s16 *= s16;
  s16 *= s16;
  s16 *= s16;
  c += uSunColor * (smoothstep(0.9986, 0.9993, s) + 0.22 * s16 * s16 * s16);
  fragColor = vec4(c, 1.0);
}
)";

struct Vertex {
  float pos[3];
  float normal[3];
  uint8_t color[4];
};

// The box around a box's corners moved by `m`.
Bounds TransformBounds(const Bounds& b, const glm::mat4& m) {
  Bounds out;
  for (int i = 0; i < 8; ++i) {
    Vec3 corner{(i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z};
    Vec3 w = Vec3(m * Vec4(corner, 1));
    if (i == 0)
      out.min = out.max = w;
    else
      out.Encapsulate(w);
  }
  return out;
}

uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }
Vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

}  // namespace

GlScenePass::~GlScenePass() {
  for (auto& [k, m] : meshes_) Release(m);
  if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
}

bool GlScenePass::Init(std::string* error) {
  if (!meshProgram_.Build(kMeshVs, kMeshFs, error)) return false;
  if (!skyProgram_.Build(kSkyVs, kSkyFs, error)) return false;
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  softwareRasteriser_ = name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe"));
  glGenVertexArrays(1, &skyVao_);
  materials_.setRenderTextureLookup([this](const RenderTexture* t) { return targets_.ColorOf(t); });
  return true;
}

void GlScenePass::Release(GpuMesh& m) {
  if (m.vao) glDeleteVertexArrays(1, &m.vao);
  if (m.vbo) glDeleteBuffers(1, &m.vbo);
  if (m.ibo) glDeleteBuffers(1, &m.ibo);
  m = {};
}

GlScenePass::GpuMesh* GlScenePass::Upload(const std::shared_ptr<const Mesh>& mesh) {
  auto it = meshes_.find(mesh.get());
  if (it != meshes_.end()) {
    // Same address, but a mesh that has since gone: upload the new one.
    if (it->second.source.lock() == mesh) return &it->second;
    Release(it->second);
    meshes_.erase(it);
  }
  if (!mesh->IsValid()) {
    if (!loggedInvalid_) Debug::LogWarning("renderer: skipping a mesh whose arrays do not match");
    loggedInvalid_ = true;
    return nullptr;
  }
  GpuMesh g;
  g.source = mesh;
  // A large mesh goes up in clusters: vertices reordered cluster by cluster.
  ClusteredMesh split;
  if (mesh->vertexCount() >= kClusterMinVertices) {
    split = ClusterMesh(*mesh, kClusterSize);
    if (split.clusters.size() > 1) g.clusters = split.clusters;
  }
  const bool clustered = !g.clusters.empty();
  const std::vector<uint32_t>& indices = clustered ? split.indices : mesh->indices;
  std::vector<Vertex> v(clustered ? split.vertexSource.size() : mesh->positions.size());
  for (size_t i = 0; i < v.size(); ++i) {
    size_t src = clustered ? split.vertexSource[i] : i;
    const Vec3& p = mesh->positions[src];
    const Vec3& n = mesh->normals[src];
    const Color& c = mesh->colors[src];
    v[i] = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}};
  }
  glGenVertexArrays(1, &g.vao);
  glBindVertexArray(g.vao);
  glGenBuffers(1, &g.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex)), v.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &g.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, color)));
  glBindVertexArray(0);
  g.indexCount = static_cast<GLsizei>(indices.size());
  return &(meshes_[mesh.get()] = g);
}

void GlScenePass::DrawSky(const CameraView& view) {
  const SkyMaterial& sky = RenderSettings::effectiveSky();
  // The sky hangs around the camera: rotation only.
  glm::mat4 view3 = glm::mat4(glm::mat3(view.view));
  skyProgram_.Use();
  skyProgram_.Set("uInvViewProj", glm::inverse(view.projection * view3));
  skyProgram_.Set("uTop", Rgb(sky.top));
  skyProgram_.Set("uHorizon", Rgb(sky.horizon));
  skyProgram_.Set("uGround", Rgb(sky.ground));
  skyProgram_.Set("uSunDir", glm::normalize(sky.sunDirection));
  skyProgram_.Set("uSunColor", Rgb(sky.sunColor) * sky.sunIntensity);
  // At the far plane, after the opaque meshes: only pixels nothing covers run the sky.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

void GlScenePass::RenderToTexture(const Engine& engine, Camera& camera) {
  // The pass that was drawing, read before a new target is made (making one
  // binds its framebuffer).
  GLint outerFbo = 0, outerViewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &outerFbo);
  glGetIntegerv(GL_VIEWPORT, outerViewport);
  const std::shared_ptr<RenderTexture>& texture = camera.targetTexture();
  const GlRenderTarget* target = targets_.For(texture);
  if (!target) {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(outerFbo));
    return;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, target->fbo);
  DrawCamera(engine, camera, target->width, target->height);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(outerFbo));
  glViewport(outerViewport[0], outerViewport[1], outerViewport[2], outerViewport[3]);
  texture->MarkRendered();
  ++stats_.targetRenders;
}

void GlScenePass::DrawCamera(const Engine& engine, const Camera& camera, int width, int height) {
  const SkyMaterial& sky = RenderSettings::effectiveSky();
  const bool fog = RenderSettings::fog();
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  const CameraView view = CameraView::Of(camera, aspect);
  DrawListStats s;
  const float maxDistance = fog ? std::min(sky.fogEnd, camera.farClipPlane()) : camera.farClipPlane();
  std::vector<MeshDraw> draws = CollectMeshDraws(engine, view, &s, maxDistance);
  stats_.renderers += s.renderers;
  stats_.culled += s.culled;
  stats_.drawn += s.drawn;
  // Listeners may draw other cameras (a mirror its image) before this one.
  const int targetRendersBefore = stats_.targetRenders;
  NotifyWillRender(draws, RenderContext{&camera, view, width, height});
  // Mesa's software rasteriser, at a draw that samples a texture which
  // queued work draws into (or did, in a slot of its queue it has not reused
  // yet), first finishes all the work queued. The images just drawn are such
  // textures. Finished now, while they are all that is queued, their slot is
  // the one this camera's first work reuses, and the glass then samples them
  // without a wait; left to the glass's draw, the wait would take in this
  // camera's work queued before it (about 1.4 ms of a 9 ms frame at
  // 1280x720 on 15 threads). A GPU needs no such wait.
  if (softwareRasteriser_ && stats_.targetRenders > targetRendersBefore) glFinish();

  glViewport(0, 0, width, height);
  glDepthMask(GL_TRUE);
  const bool skybox = camera.clearFlags() == CameraClearFlags::Skybox;
  if (!skybox) {
    Color bg = camera.backgroundColor();
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  const Frustum frustum = Frustum::FromMatrix(view.viewProjection());

  // The camera's and the sky's uniforms, the same for every mesh shader.
  auto setFrame = [&](GlProgram& p) {
    p.Use();
    p.Set("uViewProj", view.viewProjection());
    p.Set("uSunDir", glm::normalize(sky.sunDirection));
    p.Set("uSunColor", Rgb(sky.sunColor) * sky.sunIntensity);
    p.Set("uAmbient", Rgb(sky.ambient));
    p.Set("uCameraPos", view.position);
    p.Set("uFogColor", Rgb(sky.fogColor));
    p.Set("uFogRange", Vec2(sky.fogStart, sky.fogEnd));
    p.Set("uFogOn", fog ? 1 : 0);
  };
  setFrame(meshProgram_);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // A triangle's front is where (b - a) x (c - a) points; seen from there
  // in our unmirrored view its corners run clockwise on screen. A mirroring
  // model or a camera looking through a reflection turns that over.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  const bool invert = camera.invertCulling();
  const GLenum front = invert ? GL_CCW : GL_CW;

  // Opaque nearest first (the depth test rejects what lies behind), then
  // see-through ones farthest first, blended.
  std::vector<const MeshDraw*> clear;
  GlProgram* inUse = &meshProgram_;
  auto drawOne = [&](const MeshDraw& d) {
    GpuMesh* g = Upload(d.mesh);
    if (!g) return;
    g->lastUsed = frame_;
    const bool mirrored = glm::determinant(glm::mat3(d.model)) < 0;
    glFrontFace(mirrored != invert ? GL_CCW : GL_CW);
    // A material of its own: its program, with the frame's uniforms and its values.
    GlProgram* program = d.material ? materials_.ProgramFor(*d.material, ShaderKind::Mesh) : nullptr;
    if (program) {
      setFrame(*program);
      materials_.Bind(*program, *d.material, 0);
    } else {
      program = &meshProgram_;
      if (inUse != program) program->Use();
    }
    inUse = program;
    program->Set("uModel", d.model);
    program->Set("uNormalMat", glm::transpose(glm::inverse(glm::mat3(d.model))));
    program->Set("uTint", d.tint);
    program->Set("uUnlit", d.unlit ? 1 : 0);
    glBindVertexArray(g->vao);
    if (g->clusters.empty()) {
      glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
      stats_.triangles += g->indexCount / 3;
      return;
    }
    for (const MeshCluster& c : g->clusters) {
      Bounds wb = TransformBounds(c.bounds, d.model);
      if (!frustum.Intersects(wb) || DistanceToBounds(view.position, wb) > maxDistance) continue;
      glDrawRangeElements(GL_TRIANGLES, c.minVertex, c.maxVertex, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                          reinterpret_cast<void*>(static_cast<uintptr_t>(c.firstIndex) * 4));
      stats_.triangles += static_cast<int>(c.indexCount / 3);
    }
  };
  int flushedAt = stats_.triangles;
  for (const MeshDraw& d : draws) {
    if (d.tint.a < 0.999f) {
      clear.push_back(&d);
      continue;
    }
    drawOne(d);
    if (stats_.triangles - flushedAt >= kFlushTriangles) {
      glFlush();
      flushedAt = stats_.triangles;
    }
  }
  glFrontFace(front);
  if (skybox) {
    DrawSky(view);
    meshProgram_.Use();
    inUse = &meshProgram_;
  }
  if (!clear.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (auto it = clear.rbegin(); it != clear.rend(); ++it) drawOne(**it);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glFrontFace(GL_CW);
  glDisable(GL_CULL_FACE);
}

bool GlScenePass::Draw(const Engine& engine, int width, int height) {
  ++frame_;
  stats_ = {};
  std::vector<Camera*> cameras;
  for (const auto& o : engine.objects()) {
    if (o->destroyPending() || !o->activeInHierarchy()) continue;
    // A camera with a target texture draws when asked (Camera::Render).
    if (auto* c = o->GetComponent<Camera>(); c && c->enabled() && !c->targetTexture()) cameras.push_back(c);
  }
  std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth() < b->depth(); });
  if (cameras.empty() || width <= 0 || height <= 0) return false;
  for (Camera* cam : cameras) DrawCamera(engine, *cam, width, height);
  glBindVertexArray(0);

  // Meshes nobody draws any more leave the GPU after a few seconds.
  if (frame_ % 300 == 0) {
    materials_.Evict();
    targets_.Sweep();
    for (auto it = meshes_.begin(); it != meshes_.end();) {
      if (it->second.source.expired() || frame_ - it->second.lastUsed > 600) {
        Release(it->second);
        it = meshes_.erase(it);
      } else {
        ++it;
      }
    }
  }
  return true;
}

}  // namespace vt
