#pragma once
// glTF's JSON as the exporter finishes it and the import reads it back.

#include <nlohmann/json.hpp>

namespace vyr {

// Keys in the order written.
using TJson = nlohmann::ordered_json;

} // namespace vyr
