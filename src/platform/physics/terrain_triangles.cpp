// A height field's triangles within a box's bounds (see terrain_triangles.h).
#include "platform/physics/terrain_triangles.h"

#include <LinearMath/btMinMax.h>

#include <typeinfo>

namespace vt::detail {

namespace {

// The shape's settings, which Bullet keeps to itself.
struct FieldSettings : btHeightfieldTerrainShape {
  using Shape = btHeightfieldTerrainShape;
  static bool Plain(const Shape& s) {
    return s.*(&FieldSettings::m_upAxis) == 1 && s.*(&FieldSettings::m_heightDataType) == PHY_FLOAT &&
           !(s.*(&FieldSettings::m_flipQuadEdges)) && !(s.*(&FieldSettings::m_useDiamondSubdivision)) &&
           !(s.*(&FieldSettings::m_useZigzagSubdivision)) && !(s.*(&FieldSettings::m_flipTriangleWinding));
  }
  static const float* Heights(const Shape& s) { return s.*(&FieldSettings::m_heightfieldDataFloat); }
  static int Columns(const Shape& s) { return s.*(&FieldSettings::m_heightStickWidth); }
  static int Rows(const Shape& s) { return s.*(&FieldSettings::m_heightStickLength); }
  static btScalar Width(const Shape& s) { return s.*(&FieldSettings::m_width); }
  static btScalar Length(const Shape& s) { return s.*(&FieldSettings::m_length); }
  static const btVector3& Origin(const Shape& s) { return s.*(&FieldSettings::m_localOrigin); }
  static const btVector3& BoxLo(const Shape& s) { return s.*(&FieldSettings::m_localAabbMin); }
  static const btVector3& BoxHi(const Shape& s) { return s.*(&FieldSettings::m_localAabbMax); }
};

// The nearest grid line, as the shape's quantizing rounds (through double).
int Quantized(btScalar v) { return v < 0.0 ? static_cast<int>(v - 0.5) : static_cast<int>(v + 0.5); }

// The least and greatest of three, compared as the shape compares them.
btHeightfieldTerrainShape::Range MinMax(btScalar a, btScalar b, btScalar c) {
  using Range = btHeightfieldTerrainShape::Range;
  if (a > b) {
    if (b > c) return Range(c, a);
    if (a > c) return Range(b, a);
    return Range(b, c);
  }
  if (a > c) return Range(c, b);
  if (b > c) return Range(a, b);
  return Range(a, c);
}

}  // namespace

std::unique_ptr<TerrainTriangles> TerrainTriangles::For(const btCollisionShape& shape) {
  // Only Bullet's own class: a derived one may read its heights otherwise.
  if (shape.getShapeType() != TERRAIN_SHAPE_PROXYTYPE || typeid(shape) != typeid(btHeightfieldTerrainShape))
    return nullptr;
  const auto& field = static_cast<const btHeightfieldTerrainShape&>(shape);
  if (!FieldSettings::Plain(field) || !FieldSettings::Heights(field)) return nullptr;
  return std::make_unique<TerrainTriangles>(field);
}

TerrainTriangles::TerrainTriangles(const btHeightfieldTerrainShape& shape)
    : heights_(FieldSettings::Heights(shape)),
      columns_(FieldSettings::Columns(shape)),
      rows_(FieldSettings::Rows(shape)),
      scale_(shape.getLocalScaling()),
      inverseScale_(1.f / scale_[0], 1.f / scale_[1], 1.f / scale_[2]),
      origin_(FieldSettings::Origin(shape)),
      boxLo_(FieldSettings::BoxLo(shape)),
      boxHi_(FieldSettings::BoxHi(shape)),
      west_(-FieldSettings::Width(shape) / btScalar(2.0)),
      north_(-FieldSettings::Length(shape) / btScalar(2.0)) {}

void TerrainTriangles::Process(btTriangleCallback& callback, const btVector3& lo, const btVector3& hi) const {
  // The box in grid units, rounded to the nearest lines, clamped to the
  // field's bounds and widened by a square.
  btVector3 gridLo = lo * inverseScale_, gridHi = hi * inverseScale_;
  gridLo += origin_;
  gridHi += origin_;
  gridLo.setMax(boxLo_);
  gridLo.setMin(boxHi_);
  gridHi.setMax(boxLo_);
  gridHi.setMin(boxHi_);
  const int startX = btMax(0, Quantized(gridLo.x()) - 1), endX = btMin(columns_ - 1, Quantized(gridHi.x()) + 1);
  const int startZ = btMax(0, Quantized(gridLo.z()) - 1), endZ = btMin(rows_ - 1, Quantized(gridHi.z()) + 1);
  const btHeightfieldTerrainShape::Range up(lo.y(), hi.y());
  for (int z = startZ; z < endZ; ++z)
    for (int x = startX; x < endX; ++x) {
      // Two triangles a square, each given only when its heights (the
      // second's taken with the first's) reach the box's.
      btVector3 corners[3] = {Corner(x, z), Corner(x, z + 1), Corner(x + 1, z)};
      btHeightfieldTerrainShape::Range range = MinMax(corners[0].y(), corners[1].y(), corners[2].y());
      if (range.overlaps(up)) callback.processTriangle(corners, 2 * x, z);
      corners[0] = corners[2];
      corners[2] = Corner(x + 1, z + 1);
      range.min = btMin(range.min, corners[2].y());
      range.max = btMax(range.max, corners[2].y());
      if (range.overlaps(up)) callback.processTriangle(corners, 2 * x + 1, z);
    }
}

}  // namespace vt::detail
