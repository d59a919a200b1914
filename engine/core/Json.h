#pragma once
// JSON for data assets, preferences and traces. Ordered, so written files keep key order.
#include <nlohmann/json.hpp>

namespace engine {
using Json = nlohmann::ordered_json;
}
