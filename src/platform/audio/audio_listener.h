#pragma once
// The ears of the scene: sounds are placed and attenuated relative to the
// first enabled listener's transform. Without one, the listener stands at the
// origin facing +Z.
//
// The listener volume and pause are engine-wide settings kept by the current
// engine's audio subsystem; in game code they read and write like the
// engine's own static properties:
//   AudioListener::volume = 0;          // every sound silent
//   float v = AudioListener::volume;
//   AudioListener::pause = true;        // holds every source not ignoring it
#include "platform/core/component.h"

namespace vt {

// The engine-wide listener volume, 0..1 (values outside count as the nearest end).
struct ListenerVolumeProperty {
  operator float() const;  // NOLINT: reads like a property
  const ListenerVolumeProperty& operator=(float v) const;
};

// The engine-wide listener pause.
struct ListenerPauseProperty {
  operator bool() const;  // NOLINT: reads like a property
  const ListenerPauseProperty& operator=(bool paused) const;
};

class AudioListener : public Component {
 public:
  static constexpr ListenerVolumeProperty volume{};
  static constexpr ListenerPauseProperty pause{};

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace vt
