#pragma once
// Fetches the ad configuration at start-up: the common document and the
// category document from the configuration host, side by side, once per
// launch, then the more-games images one at a time and the menu house-ad
// image. It writes what it reads into the ad manager, which must exist when
// this component starts; until a document has been read (and whenever a
// download fails) the ad manager keeps the values it was created with.
#include <string>

#include "platform/core/component.h"

namespace vt {

class XMLReader : public Component {
 public:
  // Index of the more-games image that the image chain fetches next.
  int NextMGIndex = 0;
  // The category document arrived with the root "games".
  bool HasMenuAdNode = false;

  void Start() override;

  // Index of an earlier slot with the same image address whose image has
  // arrived, or -1.
  int IsFoundMGLink(int Index) const;

 private:
  Coroutine LoadAllCommonXML();
  Coroutine LoadMenuAdXML();
  Coroutine DownloadImages();
  Coroutine LoadMenuAd();
  void ReadMenuAdXmlData();
};

}  // namespace vt
