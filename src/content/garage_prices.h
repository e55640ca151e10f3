#pragma once
// The garage's catalogue sizes and its price table ("garage/prices.json",
// the Data_money record): one price in coins per item, in item order.
#include <string>

#include "content/vehicle_tables.h"
#include "state/garage_records.h"

namespace vt::content {

inline constexpr int kGarageBuses = kPlayerBusCount;
inline constexpr int kGarageSteeringWheels = 10;
inline constexpr int kGaragePedals = 5;
// The highest price a table may set; a dearer one is logged and stops there.
inline constexpr int kMaxPrice = 10'000'000;

// The table from assets/; a missing or broken file, or entry, is logged and
// replaced by a built-in price rising with the item number (item 1 free).
Data_money LoadDataMoney();
// The same from a document's text; `source` names it in log lines.
Data_money ParseDataMoney(const std::string& text, const std::string& source);

}  // namespace vt::content
