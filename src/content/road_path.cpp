#include "content/road_path.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace vt::content {

namespace {
// Four floats, or ints, worked on side by side: each lane gets exactly the
// operations a plain loop would give its value.
using Lanes = float __attribute__((vector_size(16)));
using Indices = int __attribute__((vector_size(16)));

Vec3 Forward(float headingDeg) {
  float h = glm::radians(headingDeg);
  return {std::sin(h), 0, std::cos(h)};
}
Vec3 Right(float headingDeg) {
  float h = glm::radians(headingDeg);
  return {std::cos(h), 0, -std::sin(h)};
}
}  // namespace

RoadPath::RoadPath(const TrackData& track) {
  length_ = track.roadLength();
  int n = std::max(2, static_cast<int>(std::ceil(length_ / kStep)) + 1);
  float ds = length_ / static_cast<float>(n - 1);

  // Segment of each sample, the heading by integrating each segment's
  // constant curvature, and the raw grade.
  std::vector<float> grade(static_cast<size_t>(n));
  samples_.resize(static_cast<size_t>(n));
  size_t seg = 0;
  float segStart = 0;
  for (int i = 0; i < n; ++i) {
    float s = ds * static_cast<float>(i);
    while (seg + 1 < track.segments.size() && s > segStart + track.segments[seg].length) {
      segStart += track.segments[seg].length;
      ++seg;
    }
    samples_[i].s = s;
    samples_[i].segment = static_cast<int>(seg);
    grade[i] = track.segments[seg].climb / track.segments[seg].length;
  }
  // Heading at s: sum of whole turns before the segment plus the part of this one.
  {
    float before = 0, startS = 0;
    size_t k = 0;
    for (int i = 0; i < n; ++i) {
      float s = samples_[i].s;
      while (k + 1 < track.segments.size() && s > startS + track.segments[k].length) {
        before += track.segments[k].turn;
        startS += track.segments[k].length;
        ++k;
      }
      float f = std::clamp((s - startS) / track.segments[k].length, 0.f, 1.f);
      samples_[i].heading = before + track.segments[k].turn * f;
    }
  }
  // Smoothed grade: a running mean over kGradeSmoothing metres.
  int half = std::max(1, static_cast<int>(kGradeSmoothing / ds / 2));
  std::vector<float> prefix(static_cast<size_t>(n) + 1, 0);
  for (int i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + grade[i];
  std::vector<float> smooth(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    int a = std::max(0, i - half), b = std::min(n - 1, i + half);
    smooth[i] = (prefix[b + 1] - prefix[a]) / static_cast<float>(b - a + 1);
  }
  // Positions: the exact chord of each small arc between samples.
  Vec3 p{0};
  for (int i = 0; i < n; ++i) {
    RoadSample& r = samples_[i];
    if (i > 0) {
      const RoadSample& q = samples_[i - 1];
      float mid = 0.5f * (q.heading + r.heading);
      Vec3 f = Forward(mid);
      p.x += f.x * ds;
      p.z += f.z * ds;
      p.y += 0.5f * (smooth[i - 1] + smooth[i]) * ds;
    }
    r.position = p;
    r.forward = Forward(r.heading);
    r.right = Right(r.heading);
    maxGrade_ = std::max(maxGrade_, std::abs(smooth[i]));
  }
  xz_.reserve(samples_.size());
  for (const auto& r : samples_) xz_.push_back({r.position.x, r.position.z});
  // The last segments' columns are padded with harmless values: a
  // four-lane read past the road's end is computed but never chosen.
  const size_t segments = samples_.size() - 1, padded = segments + 4;
  segX_.assign(padded, 0.f);
  segZ_.assign(padded, 0.f);
  runX_.assign(padded, 0.f);
  runZ_.assign(padded, 0.f);
  runLength2_.assign(padded, 1.f);
  for (size_t i = 0; i < segments; ++i) {
    const Vec2 ab = xz_[i + 1] - xz_[i];
    segX_[i] = xz_[i].x;
    segZ_[i] = xz_[i].y;
    runX_[i] = ab.x;
    runZ_[i] = ab.y;
    runLength2_[i] = std::max(glm::dot(ab, ab), 1e-9f);
  }
  min_ = max_ = {samples_[0].position.x, samples_[0].position.z};
  for (const auto& r : samples_) {
    min_ = glm::min(min_, Vec2(r.position.x, r.position.z));
    max_ = glm::max(max_, Vec2(r.position.x, r.position.z));
  }
}

void RoadPath::BuildGrid() const {
  // A cell's candidates: the samples no farther from its centre c than the
  // one nearest it (m) plus the cell's diagonal. The sample nearest any point
  // p of the cell lies within |p, m| <= |c, m| + h of p (h half the
  // diagonal), so within |c, m| + 2h of c.
  //
  // Cells are looked at in blocks of kBlock by kBlock: a block's list holds,
  // by the same bound over the block (centre C, half diagonal H), every
  // sample that can be nearest to a point in it. A cell's centre is such a
  // point, and every sample of the cell's list lies within |C, m_C| + 2H of C
  // (|C, c| <= H - h), so the cell's nearest sample and its whole list come
  // from the block's list alone, as from all of them.
  gridMin_ = min_ - Vec2(kReach);
  Vec2 size = max_ + Vec2(kReach) - gridMin_;
  cellsX_ = static_cast<int>(size.x / kCell) + 1;
  cellsZ_ = static_cast<int>(size.y / kCell) + 1;
  const int n = static_cast<int>(samples_.size());
  const float diagonal = kCell * std::sqrt(2.f);
  auto squared = [&](int i, const Vec2& c) {
    float dx = xz_[static_cast<size_t>(i)].x - c.x, dz = xz_[static_cast<size_t>(i)].y - c.y;
    return dx * dx + dz * dz;
  };
  // Every coarse sample within `slack` of the bound around c, ascending.
  auto within = [&](const Vec2& c, const std::vector<int>& from, float span, float slack, std::vector<int>& out) {
    float nearest = 1e30f;
    for (int i : from) nearest = std::min(nearest, squared(i, c));
    const float reach = std::sqrt(nearest) + span + slack;
    out.clear();
    for (int i : from)
      if (squared(i, c) <= reach * reach) out.push_back(i);
  };
  std::vector<int> all;
  for (int i = 0; i < n; i += kCoarse) all.push_back(i);
  const int blocksX = (cellsX_ + kBlock - 1) / kBlock, blocksZ = (cellsZ_ + kBlock - 1) / kBlock;
  std::vector<std::vector<int>> blocks(static_cast<size_t>(blocksX) * static_cast<size_t>(blocksZ));
  for (int bz = 0; bz < blocksZ; ++bz)
    for (int bx = 0; bx < blocksX; ++bx) {
      Vec2 c = gridMin_ + Vec2(static_cast<float>(bx) + 0.5f, static_cast<float>(bz) + 0.5f) * (kCell * kBlock);
      // A metre over the bound: rounding never leaves a cell's sample out.
      within(c, all, diagonal * kBlock, 1.f, blocks[static_cast<size_t>(bz) * static_cast<size_t>(blocksX) + bx]);
    }
  cellStart_.assign(1, 0);
  cellSamples_.clear();
  cellX_.clear();
  cellZ_.clear();
  std::vector<int> cell;
  for (int cz = 0; cz < cellsZ_; ++cz)
    for (int cx = 0; cx < cellsX_; ++cx) {
      Vec2 c = gridMin_ + Vec2(static_cast<float>(cx) + 0.5f, static_cast<float>(cz) + 0.5f) * kCell;
      const auto& block = blocks[static_cast<size_t>(cz / kBlock) * static_cast<size_t>(blocksX) + cx / kBlock];
      // A little slack over the bound, for rounding.
      within(c, block, diagonal, 0.01f, cell);
      // Each list padded to whole fours (the scan reads four at a time) with
      // points so far off that no query takes them.
      for (size_t k = 0; k < (cell.size() + 3) / 4 * 4; ++k) {
        const bool real = k < cell.size();
        cellSamples_.push_back(real ? cell[k] : 0);
        cellX_.push_back(real ? xz_[static_cast<size_t>(cell[k])].x : kFar);
        cellZ_.push_back(real ? xz_[static_cast<size_t>(cell[k])].y : kFar);
      }
      cellStart_.push_back(static_cast<int>(cellSamples_.size()));
    }
}

RoadSample RoadPath::At(float s) const {
  s = std::clamp(s, 0.f, length_);
  float ds = samples_[1].s - samples_[0].s;
  int i = std::min(static_cast<int>(s / ds), static_cast<int>(samples_.size()) - 2);
  float f = std::clamp((s - samples_[i].s) / ds, 0.f, 1.f);
  const RoadSample& a = samples_[i];
  const RoadSample& b = samples_[i + 1];
  RoadSample r = f < 0.5f ? a : b;
  r.s = s;
  r.position = glm::mix(a.position, b.position, f);
  r.heading = a.heading + (b.heading - a.heading) * f;
  r.forward = Forward(r.heading);
  r.right = Right(r.heading);
  return r;
}

Vec3 RoadPath::PointAt(float s, float lateral) const {
  RoadSample r = At(s);
  return r.position + r.right * lateral;
}

Quat RoadPath::RotationAt(float s, bool reverse) const {
  RoadSample r = At(s);
  return EulerToQuat({0, WrapAngle(r.heading + (reverse ? 180.f : 0.f)), 0});
}

RoadPoint RoadPath::Refine(int around, float x, float z) const {
  int n = static_cast<int>(samples_.size());
  // The nearest segment first; the point's other values once, from it. The
  // squared distances of four segments at a time, each lane as the plain
  // sums would make it; then in order, the first strictly nearer wins. A
  // segment whose squared distance is no less than the best's cannot be
  // nearer, so only the others take a square root.
  const int first = std::max(0, around - 6), end = std::min(n - 1, around + 6);
  float bestD = 1e30f, bestD2 = std::numeric_limits<float>::infinity(), bestT = 0;
  int bestI = -1;
  const Lanes px = Lanes{} + x, pz = Lanes{} + z, zero = {}, one = zero + 1.f;
  auto load = [](const std::vector<float>& v, int i) {
    Lanes l;
    std::memcpy(&l, v.data() + i, sizeof l);
    return l;
  };
  for (int i = first; i < end; i += 4) {
    const Lanes ax = load(segX_, i), az = load(segZ_, i), abx = load(runX_, i), abz = load(runZ_, i);
    const Lanes q = ((px - ax) * abx + (pz - az) * abz) / load(runLength2_, i);
    const Lanes t = q < zero ? zero : (one < q ? one : q);
    const Lanes vx = px - (ax + abx * t), vz = pz - (az + abz * t);
    const Lanes d2 = vx * vx + vz * vz;
    for (int k = 0; k < 4 && i + k < end; ++k) {
      if (!(d2[k] < bestD2)) continue;
      float d = std::sqrt(d2[k]);
      if (d < bestD) {
        bestD = d;
        bestD2 = d2[k];
        bestI = i + k;
        bestT = t[k];
      }
    }
  }
  RoadPoint best;
  best.distance = bestD;
  if (bestI < 0) return best;
  const int i = bestI;
  const float t = bestT;
  const Vec3& a = samples_[i].position;
  const Vec3& b = samples_[i + 1].position;
  Vec2 ab{b.x - a.x, b.z - a.z};
  Vec2 c = Vec2(a.x, a.z) + ab * t;
  best.index = i;
  best.s = samples_[i].s + (samples_[i + 1].s - samples_[i].s) * t;
  best.height = a.y + (b.y - a.y) * t;
  Vec3 right = glm::mix(samples_[i].right, samples_[i + 1].right, t);
  best.lateral = (x - c.x) * right.x + (z - c.y) * right.z;
  return best;
}

RoadPoint RoadPath::Nearest(float x, float z) const {
  if (cellStart_.empty()) BuildGrid();
  int bestI = 0;
  float bestD = 1e30f;
  const float gx = (x - gridMin_.x) / kCell, gz = (z - gridMin_.y) / kCell;
  if (gx >= 0 && gz >= 0 && gx < static_cast<float>(cellsX_) && gz < static_cast<float>(cellsZ_)) {
    // Four candidates at a time: each lane keeps the first strictly nearest
    // of its own, and of the lanes' the nearest, then the lowest sample, is
    // the one a scan of the list in order keeps.
    const int c = static_cast<int>(gz) * cellsX_ + static_cast<int>(gx);
    const Lanes px = Lanes{} + x, pz = Lanes{} + z;
    Lanes laneD = Lanes{} + bestD;
    Indices laneI = {};
    for (int k = cellStart_[c]; k < cellStart_[c + 1]; k += 4) {
      Lanes cx, cz;
      Indices ci;
      std::memcpy(&cx, cellX_.data() + k, sizeof cx);
      std::memcpy(&cz, cellZ_.data() + k, sizeof cz);
      std::memcpy(&ci, cellSamples_.data() + k, sizeof ci);
      const Lanes dx = cx - px, dz = cz - pz;
      const Lanes d = dx * dx + dz * dz;
      const Indices nearer = d < laneD;
      laneD = nearer ? d : laneD;
      laneI = nearer ? ci : laneI;
    }
    for (int k = 0; k < 4; ++k)
      if (laneD[k] < bestD || (laneD[k] == bestD && laneI[k] < bestI && laneD[k] < 1e30f)) {
        bestD = laneD[k];
        bestI = laneI[k];
      }
  } else {
    // In index order, the first of equally near samples wins.
    for (int i = 0; i < static_cast<int>(samples_.size()); i += kCoarse) {
      float dx = xz_[static_cast<size_t>(i)].x - x, dz = xz_[static_cast<size_t>(i)].y - z;
      float d = dx * dx + dz * dz;
      if (d < bestD) {
        bestD = d;
        bestI = i;
      }
    }
  }
  return Refine(bestI, x, z);
}

bool CheckRoadShape(const TrackData& track, const RoadPath& path, std::string& error) {
  const auto& samples = path.samples();
  for (const RoadSample& r : samples) {
    const Vec3& p = r.position;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || !std::isfinite(r.heading)) {
      error = "the road's centreline is not finite at " + std::to_string(static_cast<int>(r.s)) + " m";
      return false;
    }
    if (std::fabs(p.x) > kWorldHalfExtent || std::fabs(p.y) > kWorldHalfExtent || std::fabs(p.z) > kWorldHalfExtent) {
      error = "the road leaves the world (" + std::to_string(static_cast<int>(kWorldHalfExtent)) +
              " m from the origin) at " + std::to_string(static_cast<int>(r.s)) + " m";
      return false;
    }
  }
  if (!(path.length() >= kMinRoadLength)) {
    error = "the road is shorter than " + std::to_string(static_cast<int>(kMinRoadLength)) + " m";
    return false;
  }
  if (!(track.finish - track.start >= kMinRaceDistance)) {
    error = "the race is shorter than " + std::to_string(static_cast<int>(kMinRaceDistance)) + " m";
    return false;
  }
  // Points at least `apart` metres apart along the road must stay a road's
  // width and a verge apart across it. Every 5th sample (10 m) is enough.
  const float clear = track.roadWidth + 6;
  const float apart = 3 * clear + 40;
  const size_t stride = 5;
  for (size_t i = 0; i < samples.size(); i += stride)
    for (size_t j = i + stride; j < samples.size(); j += stride) {
      if (samples[j].s - samples[i].s < apart) continue;
      Vec2 d{samples[j].position.x - samples[i].position.x, samples[j].position.z - samples[i].position.z};
      if (glm::dot(d, d) < clear * clear) {
        error = "the road comes back across itself at " + std::to_string(static_cast<int>(samples[i].s)) + " m and " +
                std::to_string(static_cast<int>(samples[j].s)) + " m";
        return false;
      }
    }
  return true;
}

}  // namespace vt::content
