#pragma once
// ReportLoadError shows nothing to the viewer's user. It hands its report to the document that is
// loading, which keeps the first one so that vyr-info can say why a load stopped.

#include <cstdint>
#include <string>
#include <string_view>

namespace vyr {

struct TLoadReport {
  bool Present = false;
  int32_t StartLine = 0; // the line that opened the unclosed block
  int32_t Line = 0;      // where the reader stopped
  std::string Message;
};

void ReportLoadError(int32_t StartLine, int32_t Line, std::string_view Message);

// While alive, ReportLoadError fills Report (first report only).
class TLoadReportScope {
public:
  explicit TLoadReportScope(TLoadReport& Report);
  ~TLoadReportScope();
  TLoadReportScope(const TLoadReportScope&) = delete;
  TLoadReportScope& operator=(const TLoadReportScope&) = delete;

private:
  TLoadReport* Previous;
};

} // namespace vyr
