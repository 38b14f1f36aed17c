/*
 * Routes a load error to the report of the innermost live scope on the calling thread; with no
 * scope, the error is dropped.
 */
#include "model/load_report.h"

namespace vyr {

namespace {
thread_local TLoadReport* ActiveReport = nullptr;
}

void ReportLoadError(int32_t StartLine, int32_t Line, std::string_view Message) {
  if (ActiveReport == nullptr || ActiveReport->Present) return;
  ActiveReport->Present = true;
  ActiveReport->StartLine = StartLine;
  ActiveReport->Line = Line;
  ActiveReport->Message = std::string(Message);
}

TLoadReportScope::TLoadReportScope(TLoadReport& Report) : Previous(ActiveReport) {
  ActiveReport = &Report;
}

// Scopes must end in reverse order of their creation, on the thread that made them.
TLoadReportScope::~TLoadReportScope() {
  ActiveReport = Previous;
}

} // namespace vyr
