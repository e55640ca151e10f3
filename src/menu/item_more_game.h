#pragma once
// A more-games slot's wobble: it rests ("idle"), then after a random 0.8 to
// 2.0 s rings once (a quick swell and settle) and rests again, over and over.
#include "platform/core/component.h"

namespace vt {

class itemMoreGame : public Component {
 public:
  // Rests, and schedules the next ring.
  void rung();
  // Rings once from the start, then rests again.
  void callrung();

  void Start() override { rung(); }
};

}  // namespace vt
