/*
 * Turns a camera's view into a list of meshes to draw. CollectMeshDraws filters the engine's
 * objects by state, layer, frustum and distance, picks a mesh for each one left and sorts the
 * result. One distance, from camera to bounds, serves the culling, the level of detail and the
 * order. NotifyWillRender takes such a list and calls the listeners on its objects.
 */
#include "platform/render/gl_draw_list.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"

namespace vt {

Frustum Frustum::FromMatrix(const glm::mat4& m) {
  // Rows of the matrix (glm is column-major: m[col][row]).
  auto row = [&](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  Frustum f;
  // Clip space keeps -w <= x <= w, so w + x >= 0 is the left plane and w - x >= 0 the right; y and
  // z follow the same pattern.
  f.planes[0] = row(3) + row(0);  // left
  f.planes[1] = row(3) - row(0);  // right
  f.planes[2] = row(3) + row(1);  // bottom
  f.planes[3] = row(3) - row(1);  // top
  f.planes[4] = row(3) + row(2);  // near
  f.planes[5] = row(3) - row(2);  // far
  for (auto& p : f.planes) {
    float len = glm::length(Vec3(p));
    // Scaling does not change the sign Intersects tests; a zero normal is left alone to avoid
    // dividing by zero.
    if (len > 0) p /= len;
  }
  return f;
}

bool Frustum::Intersects(const Bounds& b) const {
  for (const auto& p : planes) {
    // The box corner farthest along the plane's normal.
    Vec3 v{p.x >= 0 ? b.max.x : b.min.x, p.y >= 0 ? b.max.y : b.min.y, p.z >= 0 ? b.max.z : b.min.z};
    // For the plane (1, 0, 0, -5) and a box from x = 1 to 3, the corner gives 3 - 5 = -2: outside.
    if (p.x * v.x + p.y * v.y + p.z * v.z + p.w < 0) return false;
  }
  return true;
}

CameraView CameraView::Of(const Camera& camera, float aspect) {
  CameraView v;
  v.view = camera.ViewMatrix();
  v.projection = camera.ProjectionMatrix(aspect);
  v.position = Vec3(glm::inverse(v.view)[3]);
  v.cullingMask = camera.cullingMask();
  v.detailScale = camera.detailDistanceScale();
  return v;
}

void NotifyWillRender(const std::vector<MeshDraw>& draws, const RenderContext& context) {
  for (const MeshDraw& d : draws) {
    if (!d.renderer || !d.renderer->notifiesWillRender()) continue;
    GameObject* o = d.renderer->gameObject();
    if (!o) continue;
    // Copied: a listener may add components while it draws.
    const auto components = o->components();
    for (const auto& c : components)
      if (auto* listener = dynamic_cast<WillRenderListener*>(c.get()); listener && c->enabled() && !c->destroyPending())
        listener->OnWillRenderObject(context);
  }
}

float DistanceToBounds(const Vec3& p, const Bounds& b) {
  Vec3 q = glm::clamp(p, b.min, b.max);
  return glm::length(p - q);
}

std::vector<MeshDraw> CollectMeshDraws(const Engine& engine, const CameraView& view, DrawListStats* stats,
                                       float maxDistance) {
  DrawListStats local;
  Frustum frustum = Frustum::FromMatrix(view.viewProjection());
  std::vector<MeshDraw> out;
  for (const auto& o : engine.objects()) {
    if (o->destroyPending() || !o->activeInHierarchy()) continue;
    // Masking with 31 keeps the shift within the 32 bits; layer 2 tests bit value 4.
    if (!(view.cullingMask & (1u << (static_cast<unsigned>(o->layer()) & 31u)))) continue;
    auto* r = o->GetComponent<MeshRenderer>();
    if (!r || !r->enabled() || !r->sharedMesh()) continue;
    ++local.renderers;
    Bounds wb = r->worldBounds();
    if (!frustum.Intersects(wb)) {
      ++local.culled;
      continue;
    }
    float d = DistanceToBounds(view.position, wb);
    if (d > maxDistance) {
      ++local.culled;
      continue;
    }
    // Only the choice of mesh uses the scaled distance: at 30 with a scale of 2 it is the mesh for
    // 60, while maxDistance is compared with 30.
    const auto& mesh = r->MeshAt(d * view.detailScale);
    if (!mesh) {
      ++local.culled;  // hidden at this distance
      continue;
    }
    // Counted in renderers, but in neither culled nor drawn.
    if (mesh->indices.empty()) continue;
    MeshDraw draw;
    draw.mesh = mesh;
    draw.model = o->transform().localToWorldMatrix();
    draw.tint = r->color();
    draw.unlit = r->unlit();
    draw.material = r->sharedMaterial();
    draw.distance = d;
    draw.renderer = r;
    out.push_back(draw);
    ++local.drawn;
    local.triangles += mesh->triangleCount();
  }
  std::sort(out.begin(), out.end(), [](const MeshDraw& a, const MeshDraw& b) { return a.distance < b.distance; });
  if (stats) *stats = local;
  return out;
}

}  // namespace vt
