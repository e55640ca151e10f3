#pragma once
// What a triangle walk hands its callback, bit for bit: the physics tests
// compare the contacts' own triangle walks with Bullet's through it.
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>

#include <bit>
#include <cstdint>
#include <vector>

namespace vt::test {

struct TriangleRecorder final : btTriangleCallback {
  std::vector<uint32_t> seen;  // part, number, then each corner's four lanes, triangle by triangle
  void processTriangle(btVector3* t, int part, int index) override {
    seen.insert(seen.end(), {static_cast<uint32_t>(part), static_cast<uint32_t>(index)});
    for (int v = 0; v < 3; ++v)
      for (int k = 0; k < 4; ++k) seen.push_back(std::bit_cast<uint32_t>(t[v][k]));
  }
};

}  // namespace vt::test
