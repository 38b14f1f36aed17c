#pragma once
// Writes models in the text format, the inverse of the block readers: the loader reads what this
// writes back to the same models (names, colours, vertex values, weights, groups, helpers, link
// info, texture layer settings, the material table). Positions are written with the model's
// centre added back, so a loaded document is written with the values its file held.
//
// What the format cannot hold is written as near as it can: an empty name as "unnamed", double
// quotes and line breaks in names as nothing and spaces, non-finite numbers as the largest finite
// value or 0.

#include "model/object_graph.h"

#include <memory>
#include <string>
#include <vector>

namespace vyr {

struct TVyrWriteOptions {
  // Vertex values and colours as the shortest text that reads back to the same Single value
  // (what drawing uses), for data that was Single to begin with; else every extended value
  // reads back exactly.
  bool SingleValues = false;
};

void WriteVyrModel(const TDrovanVyrModel& Model, const TVyrWriteOptions& Options, std::string& Out);

// The file: its tag line, then each model.
std::string WriteVyrText(const std::vector<std::unique_ptr<TDrovanVyrModel>>& Models,
                         const TVyrWriteOptions& Options = {});

// A name as one token: between double quotes, without the characters that a token cannot hold.
std::string QuotedName(std::string_view Name);

} // namespace vyr
