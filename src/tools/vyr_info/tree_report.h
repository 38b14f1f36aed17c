#pragma once
// vyr-info's readable report of one file: a line for the outcome, then an indented tree of
// models, materials, layers, meshes and helpers.

#include "tools/vyr_info/load_outcome.h"

#include <string>

namespace vyr {

// Appends the report to Out; Full adds a line for every vertex.
void WriteTreeReport(const TFileReport& Report, bool Full, std::string& Out);

} // namespace vyr
