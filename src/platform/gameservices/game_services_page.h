#pragma once
// The game services' achievements or leaderboard screen: a page on its own
// canvas over the game's pages (under the ads' overlay), kept across scene
// loads while it is open. Its backdrop takes every press, so the game behind
// it cannot be touched; its close button (focused, with a visible frame)
// takes it down, as do the back key, Enter and the pad's A and B (handled by
// LocalGameServices).
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/gameservices/local_game_services.h"

namespace vt {

class GameServicesPage final : public Component {
 public:
  // Under the ads' overlay (1000), over every page of the game.
  static constexpr int kSortingOrder = 900;
  static constexpr int kMaxRows = 10;

  // "GameServicesPage": the title, one row a line, and "Close".
  static GameServicesPage* Create(LocalGameServices& services, LocalGameServices::Screen screen);

  const std::string& title() const { return title_; }
  // The rows' texts, top to bottom.
  const std::vector<std::string>& rows() const { return rows_; }

 private:
  std::string title_;
  std::vector<std::string> rows_;
};

}  // namespace vt
