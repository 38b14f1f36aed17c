#include "model/load_state.h"

namespace vyr {

void ReportLoadError(TLoadState& State, int32_t StartLine, int32_t Line, std::string_view Message) {
  TLoadReport& Report = State.Report;
  if (Report.Present) return;
  Report.Present = true;
  Report.StartLine = StartLine;
  Report.Line = Line;
  Report.Message = std::string(Message);
}

} // namespace vyr
