/*
 * Turns the price document into a complete Data_money record. LoadDataMoney fetches the text and
 * hands it to ParseDataMoney, which runs ReadPrices once for each of the three lists. A list
 * starts full of built-in prices and the document only overwrites entries it gets right, so its
 * length is the catalogue's whatever the file holds. Problems are logged and never reach the
 * caller.
 */
#include "content/garage_prices.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "content/assets.h"
#include "platform/core/log.h"

namespace vt::content {

namespace {

using nlohmann::json;

constexpr const char* kFile = "garage/prices.json";

// Item n (from 1) costs base * (n - 1)^2 when the table does not say.
int BuiltInPrice(int base, int n) { return base * (n - 1) * (n - 1); }

// With base 500 the list begins as 0, 500, 2000, 4500 before the document is looked at.
std::vector<int> ReadPrices(const json& doc, const char* key, int count, int base, const std::string& source) {
  std::vector<int> out(static_cast<size_t>(count));
  for (int n = 1; n <= count; ++n) out[static_cast<size_t>(n - 1)] = BuiltInPrice(base, n);
  const std::string where = source + " \"" + key + "\"";
  // The order matters: a document that failed to parse is not an object, so the key is not looked
  // up in it.
  if (!doc.is_object() || !doc.contains(key) || !doc[key].is_array()) {
    Debug::LogWarning("garage prices " + where + " is missing or not a list; built-in prices instead");
    return out;
  }
  const json& list = doc[key];
  if (list.size() != static_cast<size_t>(count))
    Debug::LogWarning("garage prices " + where + " holds " + std::to_string(list.size()) + " prices for " +
                      std::to_string(count) + " items; built-in prices for the missing ones, extra ones ignored");
  for (size_t i = 0; i < std::min(list.size(), out.size()); ++i) {
    const json& v = list[i];
    if (!v.is_number_integer()) {
      Debug::LogWarning("garage prices " + where + " element " + std::to_string(i) + " is not a whole number");
      // The built-in price for this item stays in place.
      continue;
    }
    // Read as the widest integer first, so that a huge number cannot wrap.
    const long long p =
        v.is_number_unsigned()
            ? static_cast<long long>(std::min<unsigned long long>(v.get<unsigned long long>(), kMaxPrice + 1ull))
            : v.get<long long>();
    // This only logs; the clamp below still stores the nearest bound, so -5 becomes 0.
    if (p < 0 || p > kMaxPrice)
      Debug::LogWarning("garage prices " + where + " element " + std::to_string(i) + " is out of range 0-" +
                        std::to_string(kMaxPrice));
    out[i] = static_cast<int>(std::clamp<long long>(p, 0, kMaxPrice));
  }
  return out;
}

}  // namespace

Data_money ParseDataMoney(const std::string& text, const std::string& source) {
  // The false turns exceptions off, so broken text comes back as a discarded value.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() && !text.empty())
    Debug::LogWarning("garage prices " + source + " is not JSON; built-in prices instead");
  Data_money m;
  m.bus_money = ReadPrices(doc, "bus_money", kGarageBuses, 500, source);
  m.steeringWheel = ReadPrices(doc, "steeringWheel", kGarageSteeringWheels, 100, source);
  m.pedal = ReadPrices(doc, "pedal", kGaragePedals, 400, source);
  return m;
}

Data_money LoadDataMoney() {
  const std::string path = Assets::Path(kFile);
  auto text = Assets::ReadText(path);
  if (!text) {
    Debug::LogWarning("garage prices: cannot read " + path + "; built-in prices instead");
    return ParseDataMoney("", path);
  }
  return ParseDataMoney(*text, path);
}

}  // namespace vt::content
