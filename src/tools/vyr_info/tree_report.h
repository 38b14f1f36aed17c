#pragma once
// vyr-info's readable report of one file: a line for the outcome, then an indented tree of
// models, materials, layers, meshes and helpers.

#include "tools/vyr_info/load_outcome.h"
#include "tools/vyr_info/report_output.h"

#include <string>

namespace vyr {

// Appends the report to Out, which hands its text on as it grows; Full adds a line for every
// vertex.
void WriteTreeReport(const TFileReport& Report, bool Full, TReportOutput& Out);

} // namespace vyr
