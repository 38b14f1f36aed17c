#pragma once
// vyr-info's JSON report of one file: one object holding the outcome and every model read.

#include "tools/vyr_info/load_outcome.h"
#include "tools/vyr_info/report_output.h"

#include <string>

namespace vyr {

// Appends the object and a line break to Out, which hands its text on as it grows; Full adds
// vertices, weights and indices.
void WriteJsonReport(const TFileReport& Report, bool Full, TReportOutput& Out);

} // namespace vyr
