#pragma once
// The readable report of one file (vyr-info): a line for the outcome, then an indented tree of
// models, materials, layers, meshes and helpers.

#include "model/load_outcome.h"
#include "report/layer_image.h"
#include "report/report_output.h"

#include <string>

namespace vyr {

// Appends the report to Out, which hands its text on as it grows; the arguments as for the JSON
// report. Full adds a line for every vertex.
void WriteTreeReport(const std::string& Path, const TLoadResult& Result,
                     const TDrovanVyrFile& Document, const TImagePaths& FoundAt, bool Full,
                     TReportOutput& Out);

} // namespace vyr
