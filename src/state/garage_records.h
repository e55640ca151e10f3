#pragma once
// The garage's records. Item n of a kind is element n - 1 of each array.
#include <string>
#include <string_view>
#include <vector>

namespace vt {

// Ownership flags, saved under "data_store" as the ownership document: a JSON
// object without whitespace, members in this order:
//   {"bus":[true,false,...],"steeringWheel":[...],"pedal":[...]}
struct ListDataStore {
  std::vector<bool> bus;
  std::vector<bool> steeringWheel;
  std::vector<bool> pedal;

  std::string ToJson() const;
  // Replaces our flags with those of a stored ownership document. An empty
  // text is no document: nothing changes. What the document does not hold
  // well (not JSON, a missing or non-array member, a non-boolean element) is
  // logged and keeps our flag; well-formed elements replace ours, and elements
  // past the end of our arrays are added (a shorter array than ours is
  // logged). Returns false when anything was malformed.
  bool FromJsonOverwrite(std::string_view json);

  bool operator==(const ListDataStore&) const = default;
};

// Prices in coins (configuration data, never saved).
struct Data_money {
  std::vector<int> bus_money;
  std::vector<int> steeringWheel;
  std::vector<int> pedal;
};

}  // namespace vt
