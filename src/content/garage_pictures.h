#pragma once
// The garage's and settings page's own pictures, drawn by code: the tab
// looks, the sound switch's speaker on and off, a music note on and off.
// Made once per program and shared.
#include "platform/core/picture.h"
#include "platform/ui/color.h"

namespace vt::content::garage_pictures {

// A rounded button face with a light top edge, in `color` (the garage tabs'
// active and other looks, the panels' cards).
PicturePtr RoundedFace(Color color);
PicturePtr SpeakerOn();
PicturePtr SpeakerOff();
PicturePtr MusicOn();
PicturePtr MusicOff();

}  // namespace vt::content::garage_pictures
