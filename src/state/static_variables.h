#pragma once
// Game-wide flags that live for the process.
namespace vt {

struct StaticVAriables {
  // The sound is on: decides the sound button's label and the listener volume.
  static inline bool sv_bsound = true;
};

}  // namespace vt
