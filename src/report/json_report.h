#pragma once
// The JSON report of one file (vyr-info --json): one object holding the outcome and every model
// read.

#include "model/load_outcome.h"
#include "report/layer_image.h"
#include "report/report_output.h"

#include <string>

namespace vyr {

// Appends the object and a line break to Out, which hands its text on as it grows. Path is the
// file as named, Result how its load into Document ended, FoundAt where the texture search found
// the images; Full adds vertices, weights and indices.
void WriteJsonReport(const std::string& Path, const TLoadResult& Result,
                     const TDrovanVyrFile& Document, const TImagePaths& FoundAt, bool Full,
                     TReportOutput& Out);

} // namespace vyr
